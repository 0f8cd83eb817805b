// Writes the Windows program's icon file, data/zolvaro.ico, which the Windows
// build links into Zolvaro.exe (src/app/zolvaro.rc.in): the drawing of the
// window icon "MAIN" (src/toolkit/bitmaps.cpp, data/zolvaro.svg) at 16, 24,
// 32, 48 and 256 pixels. The small sizes are stored as 32-bit bitmaps with
// their mask, the largest as PNG, as Windows' own icons are.
//
//     zolvaro_windows_icon data/zolvaro.ico
//
// A developer program: the icon file is kept in the repository (a cross
// build cannot run a program of its own), and this makes it anew when the
// drawing changes. Exit code 0 when the file was written, 1 otherwise.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The icon drawn on a square of `size` pixels, on a 32-pixel grid.
QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setBrush(QColor(54, 102, 187));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    QPen pen(Qt::white);
    pen.setWidthF(4);
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF({QPointF(8, 17), QPointF(14, 23), QPointF(24, 9)}));
    return image;
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// The icon image as a device-independent bitmap: the header with twice the
// height, the pixels bottom-up in BGRA, then the 1-bit mask (rows padded to
// four bytes), set where the pixel is fully transparent.
std::string bitmapEntry(const QImage& image) {
    const int size = image.width();
    std::string out;
    appendLittleEndian(out, 40, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(size), 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(2 * size), 4);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, 32, 2);
    for (int i = 0; i < 6; ++i)
        appendLittleEndian(out, 0, 4);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            appendLittleEndian(out, pixel, 4); // 0xAARRGGBB: B, G, R, A in memory
        }
    }
    const int maskRow = (size + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(maskRow), 0);
        for (int x = 0; x < size; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
        out.append(row.begin(), row.end());
    }
    return out;
}

std::string pngEntry(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zolvaro_windows_icon OUTPUT.ico\n");
        return 1;
    }
    QGuiApplication application(argc, argv);
    const int sizes[] = {16, 24, 32, 48, 256};
    std::vector<std::string> entries;
    for (const int size : sizes) {
        const QImage image = drawIcon(size);
        entries.push_back(size == 256 ? pngEntry(image) : bitmapEntry(image));
    }
    std::string file;
    appendLittleEndian(file, 0, 2);
    appendLittleEndian(file, 1, 2); // an icon
    appendLittleEndian(file, static_cast<std::uint32_t>(entries.size()), 2);
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int size = sizes[i];
        file.push_back(static_cast<char>(size == 256 ? 0 : size)); // 0 stands for 256
        file.push_back(static_cast<char>(size == 256 ? 0 : size));
        appendLittleEndian(file, 0, 2); // no palette, reserved
        appendLittleEndian(file, 1, 2); // planes
        appendLittleEndian(file, 32, 2);
        appendLittleEndian(file, static_cast<std::uint32_t>(entries[i].size()), 4);
        appendLittleEndian(file, offset, 4);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const std::string& entry : entries)
        file += entry;
    std::ofstream out(argv[1], std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return out.good() ? 0 : 1;
}
