// The program's named bitmaps, drawn at start-up (on first use) rather than
// read from files.
#include "toolkit/bitmaps.h"

#include "markup/text.h"
#include "toolkit/internal.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

namespace zolvaro::detail {

namespace {

// Keys are in the form nameKey gives. A std::map keeps its entries in place as others are added,
// so the pointers findBitmap hands out stay good.
std::map<std::string, QImage>& bitmaps() {
    static std::map<std::string, QImage> images;
    return images;
}

// The fill is needed even for a transparent image, since a new QImage holds uninitialised pixels.
QImage blank(int width, int height, QColor fill = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QImage closeCross() {
    QImage image = blank(24, 12, QColor(212, 208, 200));
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    // A one-pixel outline reaches one pixel past the given size, so 23 by 11 covers columns 0 to
    // 23 and rows 0 to 11, the whole image.
    painter.drawRect(0, 0, 23, 11);
    QPen pen(Qt::black);
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawLine(9, 3, 15, 9);
    painter.drawLine(15, 3, 9, 9);
    return image;
}

QImage panelBackground() {
    QImage image = blank(64, 64);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 64, 64);
    gradient.setColorAt(0, QColor(250, 250, 246));
    gradient.setColorAt(1, QColor(226, 230, 236));
    painter.fillRect(image.rect(), gradient);
    return image;
}

QImage tickBox(bool ticked) {
    QImage image = blank(16, 16);
    QPainter painter(&image);
    // The fill covers pixels 1 to 13 and the outline 1 to 14, which leaves a transparent margin of
    // one pixel on each side.
    painter.fillRect(1, 1, 13, 13, Qt::white);
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(1, 1, 13, 13);
    if (ticked) {
        QPen pen(QColor(0, 0, 128));
        pen.setWidth(2);
        painter.setPen(pen);
        // Switched on only now, so that the box keeps its sharp edges and just the slanting tick
        // is smoothed.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 4)}));
    }
    return image;
}

QImage roundOption(bool filled) {
    QImage image = blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    // The half-pixel offset centres the thin pen on pixels 1 and 13, with the middle at 7.5; the
    // dot, 4.5 plus half of 6, has the same middle.
    painter.drawEllipse(QRectF(1.5, 1.5, 12, 12));
    if (filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 128));
        painter.drawEllipse(QRectF(4.5, 4.5, 6, 6));
    }
    return image;
}

QImage programIcon() {
    QImage image = blank(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(54, 102, 187));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    QPen pen(Qt::white);
    pen.setWidth(4);
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF({QPointF(8, 17), QPointF(14, 23), QPointF(24, 9)}));
    return image;
}

// A 40 x 30 answer button: raised and light, or sunken and dark.
QImage answerButton(bool pressed, Colour light, Colour middle, Colour dark) {
    QImage image = blank(40, 30);
    QPainter painter(&image);
    const QColor face = toQColor(pressed ? dark : light);
    painter.fillRect(image.rect(), face);
    const QColor upperLeft = pressed ? toQColor(black) : QColor(Qt::white);
    const QColor lowerRight = pressed ? QColor(Qt::white) : toQColor(dark);
    // Ring 0 is the outer edge and ring 1 the one inside it, from 1 to 38 across and 1 to 28 down.
    // The inner upper-left lines have the colour of the face and so don't show. The lower-right
    // lines come second and take the two corners both pairs share.
    for (int ring = 0; ring < 2; ++ring) {
        painter.setPen(ring == 0 ? upperLeft : (pressed ? toQColor(dark) : toQColor(light)));
        painter.drawLine(ring, ring, 39 - ring, ring);
        painter.drawLine(ring, ring, ring, 29 - ring);
        painter.setPen(ring == 0 ? lowerRight : toQColor(middle));
        painter.drawLine(ring, 29 - ring, 39 - ring, 29 - ring);
        painter.drawLine(39 - ring, ring, 39 - ring, 29 - ring);
    }
    return image;
}

void defineFixedBitmaps() {
    // An empty map means nothing is drawn yet, so this must run before any scheme bitmap is
    // stored; otherwise the fixed ones would never be made.
    if (!bitmaps().empty())
        return;
    bitmaps()["WC"] = closeCross();
    bitmaps()["F1"] = panelBackground();
    bitmaps()["C0"] = tickBox(false);
    bitmaps()["C1"] = tickBox(true);
    bitmaps()["O0"] = roundOption(false);
    bitmaps()["O1"] = roundOption(true);
    bitmaps()["MAIN"] = programIcon();
}

// The result is null for an unknown name and otherwise points into the map, where
// defineSchemeBitmaps may replace the image.
const QImage* findBitmap(const std::string& name) {
    ensureApplication();
    defineFixedBitmaps();
    const auto found = bitmaps().find(nameKey(name));
    return found == bitmaps().end() ? nullptr : &found->second;
}

} // namespace

// An unknown name gives a null pixmap. A pixmap already handed out doesn't change when its scheme
// is defined anew.
QPixmap bitmapByName(const std::string& name) {
    const QImage* image = findBitmap(name);
    return image == nullptr ? QPixmap() : QPixmap::fromImage(*image);
}

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

void defineSchemeBitmaps(int scheme, Colour light, Colour middle, Colour dark) {
    ensureApplication();
    defineFixedBitmaps();
    const std::string number = std::to_string(scheme);
    // Scheme 1 gives "1OT_0" and "1OT_1"; defining a number again overwrites its pair.
    bitmaps()[nameKey(number + "OT_0")] = answerButton(false, light, middle, dark);
    bitmaps()[nameKey(number + "OT_1")] = answerButton(true, light, middle, dark);
}

bool isBitmapDefined(const std::string& name) {
    return findBitmap(name) != nullptr;
}

Colour bitmapPixel(const std::string& name, int column, int row) {
    const QImage* image = findBitmap(name);
    // Columns run from 0 to width - 1, so column 24 of the 24-wide "WC" is already outside. A
    // black result may also be a pixel that is really black; isBitmapDefined tells an unknown name
    // apart.
    if (image == nullptr || !image->rect().contains(column, row))
        return black;
    return fromQColor(image->pixelColor(column, row));
}

} // namespace zolvaro
