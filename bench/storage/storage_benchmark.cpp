// Speed of the codec, side by side with zlib's deflate at level 6 and inflate
// and with memcpy, on two inputs of 980000 bytes (the largest test the
// packaging accepts): a generated office-style HTML test text in
// Windows-1251 with Cyrillic words, and incompressible bytes. Throughput is
// counted in uncompressed bytes; the counters give the compressed sizes.
#include "markup/windows1251.h"
#include "storage/compressed_text.h"
#include "storage/lzss.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>
#include <zlib.h>

namespace zolvaro {
namespace {

// Both inputs have exactly this length, so the throughput figures of the different benchmarks can
// be compared directly. The inputs are built once and shared. Each benchmark prepares its buffers
// or compressed stream before its timing loop, and afterwards passes its state to nameInput.
constexpr std::size_t inputSize = 980000;

// A test text as an office suite writes it: styled paragraphs, question and
// answer tags, Russian words.
std::string officeHtml() {
    static const char* const words[] = {
        "вопрос",  "ответ",    "который", "правильный", "физика",    "скорость", "тело",
        "энергия", "движение", "сила",    "масса",      "ускорение", "закон",    "Ньютона",
        "равно",   "выберите", "один",    "из",         "вариантов", "время",    "путь",
        "точка",   "системы",  "отсчёта", "импульс",    "работа",    "мощность", "и",
        "в",       "на",       "при",     "что",        "как",       "если",     "это"};
    std::vector<std::string> vocabulary;
    // Converted once here so that the loop below appends finished bytes. Each Cyrillic letter
    // shrinks from two UTF-8 bytes to one, so "вопрос" goes from 12 bytes to 6.
    for (const char* word : words)
        vocabulary.push_back(utf8ToWindows1251(word, Unmappable::QuestionMark));
    // The fixed seed gives the same text on every run, which keeps compressed sizes comparable
    // between runs. Taking the remainder in pick, instead of using a standard distribution, keeps
    // the sequence independent of the library, as only the engine's output is laid down by the
    // standard.
    std::mt19937 generator(1251);
    auto pick = [&](std::size_t n) { return generator() % n; };
    std::string html =
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">\r\n<head>\r\n<meta "
        "http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\r\n<style>\r\n"
        "p.MsoNormal, li.MsoNormal {margin:0cm;font-size:12.0pt;font-family:\"Times New "
        "Roman\";}\r\n</style>\r\n</head>\r\n<body lang=RU style='tab-interval:35.4pt'>\r\n"
        "<div class=Section1>\r\n";
    int question = 1;
    while (html.size() < inputSize) {
        html += "<p class=MsoNormal style='margin-left:18.0pt;text-indent:-18.0pt'><b><span "
                "lang=RU style='font-size:12.0pt;font-family:\"Times New Roman\"'>[";
        html += utf8ToWindows1251("Вопрос ", Unmappable::QuestionMark) + std::to_string(question++);
        html += "]</span></b></p>\r\n";
        // One to three paragraphs per question, since pick(3) gives 0 to 2. Each has 8 to 37
        // words, as pick(30) gives 0 to 29.
        for (std::size_t paragraph = 0, count = 1 + pick(3); paragraph < count; ++paragraph) {
            html += "<p class=MsoNormal style='text-align:justify'><span lang=RU "
                    "style='font-size:12.0pt'>";
            for (std::size_t word = 0, length = 8 + pick(30); word < length; ++word) {
                html += vocabulary[pick(vocabulary.size())];
                html += pick(9) == 0 ? ", " : " ";
            }
            html += "</span></p>\r\n";
        }
        html += "<p class=MsoNormal><span lang=RU>[" +
                utf8ToWindows1251("Ответ", Unmappable::QuestionMark) + "] " +
                std::to_string(1 + pick(5)) + "</span><o:p></o:p></p>\r\n";
    }
    // The loop stops only after a whole question, so the text usually overshoots. The cut may fall
    // inside a tag, but not inside a letter, because every character is one byte here.
    html.resize(inputSize);
    return html;
}

std::string incompressibleBytes() {
    std::mt19937 generator(7);
    std::string bytes(inputSize, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// The first call builds both inputs, whichever is asked for, so callers fetch their input before
// the timing loop. The returned reference stays valid for later benchmarks. Any `which` other than
// 0 selects the random bytes.
const std::string& input(int which) {
    static const std::string html = officeHtml();
    static const std::string random = incompressibleBytes();
    return which == 0 ? html : random;
}

// Must run after the timing loop, when the iteration count is final: 10 iterations report
// 9,800,000 bytes. It reads the benchmark's argument, so every registration needs one.
void nameInput(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "office html" : "incompressible");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * inputSize));
}

void TextCompressed(benchmark::State& state) {
    const std::string& text = input(static_cast<int>(state.range(0)));
    // Declared outside the loop so that the last result's size can still be read for the counter.
    std::string compressed;
    for (auto _ : state) {
        compressed = COMPRESSTEXT(text);
        benchmark::DoNotOptimize(compressed.data());
    }
    state.counters["compressed"] = static_cast<double>(compressed.size());
    nameInput(state);
}

void TextExpanded(benchmark::State& state) {
    const std::string compressed = COMPRESSTEXT(input(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ExpandedText expanded = EXPANDTEXT(compressed);
        benchmark::DoNotOptimize(expanded.text.data());
    }
    nameInput(state);
}

// The LZSS stream itself for incompressible bytes, which COMPRESSTEXT would
// store raw: the decoder's worst case, all literals.
void ExpandLiteralStream(benchmark::State& state) {
    std::string text = input(1);
    std::string compressed;
    // Holds a reference to `compressed`, which is therefore declared first. Appending keeps the
    // stream whole when the encoder delivers it in several pieces.
    class Sink final : public ByteSink {
    public:
        explicit Sink(std::string& out) : out_(out) {}
        bool write(const char* bytes, std::size_t size) override {
            out_.append(bytes, size);
            return true;
        }

    private:
        std::string& out_;
    } sink(compressed);
    TextByteSource source(text);
    LzssEncoder encoder;
    encoder.encode(source, sink);
    for (auto _ : state) {
        DecodedText decoded = decodeLzssExactly(compressed, text.size());
        benchmark::DoNotOptimize(decoded.bytes.data());
    }
    state.counters["compressed"] = static_cast<double>(compressed.size());
    nameInput(state);
}

void Deflate6(benchmark::State& state) {
    const std::string& text = input(static_cast<int>(state.range(0)));
    // compressBound is zlib's worst case, so even incompressible input fits. Allocating once keeps
    // the allocation out of the timing.
    std::string compressed(compressBound(text.size()), '\0');
    uLongf size = 0;
    for (auto _ : state) {
        // compress2 reads `size` as the buffer's capacity and overwrites it with the compressed
        // length. Without this reset, the next round would offer only the previous result's length
        // as capacity.
        size = compressed.size();
        compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                  reinterpret_cast<const Bytef*>(text.data()), text.size(), 6);
        benchmark::DoNotOptimize(compressed.data());
    }
    state.counters["compressed"] = static_cast<double>(size);
    nameInput(state);
}

void Inflate(benchmark::State& state) {
    const std::string& text = input(static_cast<int>(state.range(0)));
    std::string compressed(compressBound(text.size()), '\0');
    uLongf size = compressed.size();
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), text.size(), 6);
    std::string expanded(text.size(), '\0');
    for (auto _ : state) {
        // Capacity on entry and expanded length on return, so it is set anew each round.
        uLongf expandedSize = expanded.size();
        uncompress(reinterpret_cast<Bytef*>(expanded.data()), &expandedSize,
                   reinterpret_cast<const Bytef*>(compressed.data()), size);
        benchmark::DoNotOptimize(expanded.data());
    }
    nameInput(state);
}

void Memcpy(benchmark::State& state) {
    const std::string& text = input(static_cast<int>(state.range(0)));
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
    }
    nameInput(state);
}

BENCHMARK(TextCompressed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Deflate6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TextExpanded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Only argument 1 is registered because the function always takes input(1). With argument 0,
// nameInput would label the random bytes as office html.
BENCHMARK(ExpandLiteralStream)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Inflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
