// The arguments of zolvaro-build, its terminal front end, and the command.
#include "creator/build/build_command_line.h"

#include "creator/build/build_pipeline.h"
#include "markup/file_system_path.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "office/warm_office_suite.h"
#include "storage/test_package.h"
#include "system/process_environment.h"
#include "system/termination_request.h"
#include "zolvaro_version.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace zolvaro {

namespace {

// One of the twelve options: its names, its field and its range.
struct NamedOption {
    // Either spelling is accepted after the dashes: "--attempts 2" and "--rep 2" reach the same
    // row.
    std::string_view name;
    std::string_view fieldName;
    // A pointer to member lets readOptionValue store any of the options with one statement; it
    // also serves there to recognise the Ole row.
    int SettingsFields::*member;
    // Both bounds are inclusive, and readOptionValue quotes them in its error text, so a changed
    // range changes the message too.
    int lowest;
    int highest;
};

// The array size must equal the number of rows. A row left out would be filled with empty names
// and a null member, and the empty name that "--=5" yields would then match it instead of being
// refused as unknown.
constexpr std::array<NamedOption, 12> namedOptions = {{
    {"mix", "mix", &SettingsFields::Mix, 1, 3},
    {"indication", "ind", &SettingsFields::Ind, 1, 3},
    {"next", "next", &SettingsFields::Next, 0, 1},
    {"timer", "timer", &SettingsFields::Timer, 0, 1},
    {"attempts", "rep", &SettingsFields::Rep, 1, 3},
    {"auto", "auto", &SettingsFields::Auto, 0, 1},
    {"hint", "hint", &SettingsFields::Hint, 0, 1},
    {"statistics", "stat", &SettingsFields::Stat, 0, 1},
    {"journal", "log", &SettingsFields::Log, 1, 2},
    {"scheme", "clr", &SettingsFields::Clr, 1, 8},
    {"screen", "scr", &SettingsFields::Scr, 1, 2},
    {"office", "ole", &SettingsFields::Ole, 0, 2},
}};

// The result points into the constant table, so it stays valid for the whole run. Null means that
// no row has this name, which readOptionValue reports as an unknown option.
const NamedOption* namedOption(std::string_view name) {
    for (const NamedOption& option : namedOptions) {
        if (name == option.name || name == option.fieldName)
            return &option;
    }
    return nullptr;
}

// Accepts a text only when the whole of it is one decimal int. A minus sign is read, so "-1" comes
// back as a number and is left for the caller's range check to refuse.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing `end` with the end of the text refuses trailing characters: "12x" parses as 12 but
    // stops at the x. A leading space or plus sign and a number too large for int are refused
    // through `error`.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// A file name from the command line as the program's path text: its bytes
// as the system gives them (UTF-8 mostly, but any bytes a Linux name may
// hold), through the file system's own conversion, so that it names the
// same file again (markup/file_system_path.h).
std::string pathText(std::string_view argument) {
    return fromFileSystemPath(
        std::filesystem::path(std::u8string(argument.begin(), argument.end())));
}

// The text as the terminal shows it: UTF-8, LF line breaks.
std::string terminalText(std::string_view windows1251Text) {
    return REPLACETEXT(windows1251ToUtf8(windows1251Text), "\r\n", "\n");
}

// Leaves `line` empty, which is how runBuildCommand knows that it must print the error and return
// 2.
ParsedBuildCommandLine failed(std::string error) {
    ParsedBuildCommandLine parsed;
    parsed.error = std::move(error);
    return parsed;
}

// Reads the value of option `name` into `line`; the error or the empty text.
std::string readOptionValue(std::string_view name, std::string_view value, BuildCommandLine& line) {
    // The options whose value is a path or a number of seconds are handled by name first; anything
    // else is looked up in namedOptions. An option given twice keeps its last value, since each
    // call simply overwrites the field.
    if (name == "template") {
        line.protocolTemplate = pathText(value);
    } else if (name == "master") {
        line.masterExecutable = pathText(value);
    } else if (name == "timeout") {
        const std::optional<int> seconds = wholeNumber(value);
        // The lower bound is 1, so "0" and "-5" are refused along with "2m"; above that only the
        // range of int limits the value.
        if (!seconds || *seconds < 1)
            return "--timeout ждет число секунд, а не \"" + std::string(value) + "\"";
        line.timeout = std::chrono::seconds(*seconds);
    } else if (const NamedOption* option = namedOption(name)) {
        const std::optional<int> number = wholeNumber(value);
        // For "--mix 4" the number is read, exceeds the row's highest 3, and the message names the
        // range 1 to 3. The option is quoted as the user spelled it, long name or field name.
        if (!number || *number < option->lowest || *number > option->highest)
            return "--" + std::string(name) + " ждет число от " + std::to_string(option->lowest) +
                   " до " + std::to_string(option->highest) + ", а не \"" + std::string(value) +
                   "\"";
        // "--ind 2" finds the "indication" row and so sets line.options.Ind to 2.
        line.options.*(option->member) = *number;
        // Comparing the member rather than the name catches "--office" and "--ole" alike.
        // `reading` is set for every value, so in "--office 0 --office 2" the later option also
        // brings back OwnReaderFirst.
        if (option->member == &SettingsFields::Ole) {
            // 0: the own reader alone; the field itself keeps a suite's number.
            line.reading =
                *number == 0 ? DocumentReading::OwnReaderOnly : DocumentReading::OwnReaderFirst;
            // The general assignment above has just stored 0 in Ole. The default is put back
            // because 0 is only a command-line value; the choice it stands for is carried by
            // `reading`.
            if (*number == 0)
                line.options.Ole = defaultCreatorOptions().Ole;
        }
    } else {
        return "неизвестный параметр --" + std::string(name);
    }
    return {};
}

} // namespace

// One pass from left to right, with options allowed before, between and after the file names. The
// first thing that settles the outcome wins: "--help --mix 9" gives the help, while "--mix 9
// --help" gives the error about 9.
ParsedBuildCommandLine parseBuildCommandLine(const std::vector<std::string>& arguments) {
    BuildCommandLine line;
    // The defaults go in before any argument is read, so an option that is not given keeps its
    // default.
    line.options = defaultCreatorOptions();
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            ParsedBuildCommandLine parsed;
            parsed.helpAsked = true;
            return parsed;
        }
        if (argument == "--version") {
            ParsedBuildCommandLine parsed;
            parsed.versionAsked = true;
            return parsed;
        }
        if (argument == "--confirm") {
            line.confirmation = Confirmation::Asked;
        } else if (argument.size() > 2 && argument.starts_with("--")) {
            // Only words longer than the two dashes get here; a bare "--" or a word with a single
            // dash, such as "-x", is kept as a positional argument.
            std::string name = argument.substr(2);
            std::string value;
            // The split is at the first equals sign, so "--template=a=b" gives the name "template"
            // and the value "a=b". The value must be copied out before `name` is shortened.
            if (const std::size_t equals = name.find('='); equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.resize(equals);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as the value whatever it looks like, and the
                // increment keeps the loop from reading it again. So "--timeout -5" reaches the
                // range check with "-5".
                value = arguments[++i];
            } else {
                return failed("--" + name + " ждет значение");
            }
            if (std::string error = readOptionValue(name, value, line); !error.empty())
                return failed(std::move(error));
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() < 2)
        return failed("нужны документ (или несколько) и папка для программ");
    // Stops one short of the end because the last positional argument is the folder: "a.docx
    // b.docx out" gives the documents a.docx and b.docx and the folder "out".
    for (std::size_t at = 0; at + 1 < positional.size(); ++at)
        line.documents.push_back(pathText(positional[at]));
    line.outputDirectory = pathText(positional.back());
    ParsedBuildCommandLine parsed;
    // This is the one place where `line` gets a value, so a filled `line` means that every
    // argument was accepted.
    parsed.line = std::move(line);
    return parsed;
}

// The text is already UTF-8 and goes to the stream without terminalText. The ranges in it are
// written by hand and must be kept in step with namedOptions.
std::string buildCommandUsage() {
    return "Использование: zolvaro-build [параметры] ДОКУМЕНТ... ПАПКА\n"
           "Собирает тестирующую программу из каждого документа теста (.doc, .docx, .odt)\n"
           "в папку, названную последней.\n"
           "  --template ФАЙЛ     шаблон протокола (RTF); без него тест не пишет протокол\n"
           "  --mix 1..3          порядок вопросов: по порядку, по тесту, произвольно\n"
           "  --indication 1..3   индикация ответов: нет, отвеченный вопрос,\n"
           "                      правильно - неправильно\n"
           "  --next 0|1          запретить переход на следующий вопрос\n"
           "  --timer 0|1         установить ограничение времени\n"
           "  --attempts 1..3     количество попыток\n"
           "  --auto 0|1          автоматически выбирать следующий вопрос\n"
           "  --hint 0|1          разрешить пользоваться подсказкой\n"
           "  --statistics 0|1    включить показ статистики\n"
           "  --journal 1|2       вести журнал, не вести журнал\n"
           "  --scheme 1..8       цветовая схема\n"
           "  --screen 1|2        во весь экран, минимальный размер\n"
           "  --office 0..2       .docx и .odt читает сама Zolvaro, а то, что она нарисовать\n"
           "                      не может, - офисный пакет: 1 Microsoft Office (здесь\n"
           "                      недоступен), 2 LibreOffice (если Microsoft Word не\n"
           "                      зарегистрирован в системе); 0 - только сама Zolvaro\n"
           "  --master ФАЙЛ       основная программа (Zolvaro.exe рядом с этой командой)\n"
           "  --confirm           спросить, прежде чем записать программу\n"
           "  --timeout СЕКУНДЫ   сколько ждать офисный пакет (120)\n"
           "  --version           версия, лицензия и где взять исходный текст\n"
           "  --help              эта справка\n"
           "Остальные параметры, как и в окне создания тестов, по умолчанию равны 1.\n";
}

// The three macros are joined with the neighbouring literals when compiled, so each must expand to
// a string literal.
std::string buildCommandVersion() {
    return "zolvaro-build " ZOLVARO_VERSION "\n"
           "Zolvaro - свободная программа под лицензией GNU General Public License версии 3\n"
           "или более поздней (GPL-3.0-or-later); исходный текст: " ZOLVARO_SOURCE_ADDRESS ".\n"
           "Тестирующие программы несут Qt " ZOLVARO_QT_VERSION ", используемый под лицензией GNU\n"
           "Lesser General Public License версии 3 (LGPL-3.0); его исходный текст - пакет\n"
           "Debian qt6-base.\n";
}

// The streams are held by reference and must outlive the front end.
TerminalBuildFrontEnd::TerminalBuildFrontEnd(std::ostream& output, std::ostream& errors,
                                             std::istream& input, Confirmation confirmation,
                                             std::string document)
    : output_(output), errors_(errors), input_(input), confirmation_(confirmation),
      document_(std::move(document)) {}

// For the document "a.docx" the message "Fault.", "a.docx", and two empty lines becomes "a.docx:
// Fault.". The split comes after the conversion because `document_` is UTF-8 with LF breaks too,
// and the two could not be compared otherwise.
std::string TerminalBuildFrontEnd::faultText(const std::string& windows1251Text) const {
    const std::string text = terminalText(windows1251Text);
    if (document_.empty())
        return text;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound is inclusive so that the empty piece after a final line break counts as a line;
    // the loop ends because `start` then moves one past the size. An empty message gives one empty
    // line, dropped below, and prints as "a.docx:".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Only a line that equals the name exactly is left out; a name inside a longer sentence
        // stays.
        if (std::string line = text.substr(start, end - start); line != document_)
            lines.push_back(std::move(line));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::string fault = document_ + ":";
    for (std::size_t at = 0; at < lines.size(); ++at)
        fault += (at == 0 ? " " : "\n") + lines[at];
    return fault;
}

void TerminalBuildFrontEnd::showMessage(const std::string& text, MessageKind kind) {
    if (kind == MessageKind::Success)
        output_ << terminalText(text) << '\n' << std::flush;
    else
        errors_ << faultText(text) << '\n' << std::flush;
}

// The title of the stop box is not printed.
void TerminalBuildFrontEnd::showStop(const std::string& text, const std::string&) {
    errors_ << faultText(text) << '\n' << std::flush;
}

bool TerminalBuildFrontEnd::confirm(const std::string& text) {
    output_ << terminalText(text) << '\n';
    // The text has been printed by now, so it is seen even when no question follows; `input` is
    // not read in this case.
    if (confirmation_ == Confirmation::Assumed)
        return true;
    // The prompt has no line break, so it must be flushed to be visible before the read waits.
    output_ << "Продолжить? [y/N] " << std::flush;
    std::string answer;
    // At the end of the input, as with a closed or empty pipe, the answer stays empty and counts
    // as a refusal.
    std::getline(input_, answer);
    answer = TRIMTEXT(answer);
    return answer == "y" || answer == "Y" || answer == "д" || answer == "Д";
}

void TerminalBuildFrontEnd::showProgress(const std::string& text) {
    if (!text.empty())
        output_ << terminalText(text) << '\n' << std::flush;
}

// The elapsed time is not shown, so a long conversion adds no lines to the terminal.
void TerminalBuildFrontEnd::conversionRunning(std::chrono::milliseconds) {}

namespace {

// What becomes of the command's warm suite once a document is converted.
enum class SuiteAfterConversion {
    Kept,  // more documents follow
    Ended, // the last document: the suite ends while the build goes on
};

// The conversion of `office` and `reading`, after which the warm suite of
// `office` (when there is one) begins to end, as `after` says.
DocumentConverter commandConverter(const LibreOfficeSettings& office, DocumentReading reading,
                                   SuiteAfterConversion after) {
    DocumentConverter convert = officeConverter(office, reading);
    // Without a warm suite there is nothing to end, so the plain conversion is returned as it is.
    if (after == SuiteAfterConversion::Kept || !office.warmSuite)
        return convert;
    // The lambda holds its own shared pointer to the suite, so the suite stays alive as long as
    // the converter does.
    return [convert, suite = office.warmSuite](
               OfficeSuite officeSuite, const std::string& CFILETEST,
               const ConversionDirectories& directories, const ConversionProgress& progress) {
        ConvertedDocument document = convert(officeSuite, CFILETEST, directories, progress);
        // Must follow the conversion, which may still need the suite. If the last document stops
        // before it is converted, this is not reached and the suite is released with `office` when
        // runBuildCommand returns.
        suite->endInBackground();
        return document;
    };
}

// Builds one document of the command into `outputDirectory` (ending with "/")
// through `office`; true when its executable was written.
bool buildDocument(const BuildCommandLine& line, const std::string& document,
                   const std::string& outputDirectory, const std::string& masterExecutable,
                   const LibreOfficeSettings& office, SuiteAfterConversion after,
                   TerminalBuildFrontEnd& frontEnd, std::ostream& errors) {
    namespace fs = std::filesystem;
    // Each document gets a fresh working directory, so nothing from one build is found by the
    // next. An empty path means that it could not be made, and the document then counts as not
    // built.
    const std::string workDirectory = createPrivateTemporaryDirectory();
    if (workDirectory.empty()) {
        errors << "zolvaro-build: не удалось создать временную папку\n";
        return false;
    }
    BuildRequest request;
    request.CFILETEST = document;
    request.CFILEPROT = line.protocolTemplate;
    request.AINI = line.options;
    request.masterExecutable = masterExecutable;
    request.directories = {workDirectory, outputDirectory};
    request.bracketTagsCopy = BracketTagsCopy::NotWritten;
    request.reading = line.reading;
    request.convert = commandConverter(office, line.reading, after);
    const BuildResult result = runBuild(request, frontEnd);
    removePrivateTemporaryDirectory(workDirectory);
    // A build that stopped leaves the conversion's bundle behind for the
    // next one, as in the creator; a command leaves no such file.
    std::error_code error;
    // The bundle's name is appended directly to the folder, which is why `outputDirectory` must
    // end with a slash. The error is ignored because the file is often not there, and it does not
    // affect the result returned.
    fs::remove(toFileSystemPath(outputDirectory + std::string(imageBundleFileName)), error);
    return result.succeeded();
}

} // namespace

int runBuildCommand(const std::vector<std::string>& arguments, const std::string& commandPath,
                    std::ostream& output, std::ostream& errors, std::istream& input) {
    const ParsedBuildCommandLine parsed = parseBuildCommandLine(arguments);
    // Help and version must be tested before `line`, which is empty for them as well; otherwise
    // both would end as a usage error.
    if (parsed.helpAsked) {
        output << buildCommandUsage();
        return 0;
    }
    if (parsed.versionAsked) {
        output << buildCommandVersion();
        return 0;
    }
    if (!parsed.line) {
        errors << "zolvaro-build: " << parsed.error << '\n' << buildCommandUsage();
        return 2;
    }
    const BuildCommandLine& line = *parsed.line;
    namespace fs = std::filesystem;
    std::error_code error;
    // A folder that exists already is no error here, and missing parent folders are made too.
    fs::create_directories(toFileSystemPath(line.outputDirectory), error);
    // For a command at /opt/z/zolvaro-build the default is /opt/z/Zolvaro.exe, whatever the
    // current directory is.
    const std::string masterExecutable =
        line.masterExecutable.empty()
            ? fromFileSystemPath(fs::path(toFileSystemPath(commandPath)).parent_path() /
                                 "Zolvaro.exe")
            : line.masterExecutable;
    std::string outputDirectory = line.outputDirectory;
    if (!outputDirectory.ends_with('/'))
        outputDirectory += '/';
    // One suite for every document of the command, started by the first
    // conversion (a command whose documents all fail their checks starts
    // none), asked to end once the last document is converted, while its
    // build goes on, and waited for when the command ends.
    LibreOfficeSettings office;
    office.timeout = line.timeout;
    // The conversion gets the same function that the document loop below asks, so one request to
    // end reaches both.
    office.cancelRequested = terminationRequested;
    // Ole alone does not tell whether a suite is wanted: after "--office 0" it holds the default
    // again, which can be 2. Hence the second test on `reading`.
    if (line.options.Ole == 2 && line.reading != DocumentReading::OwnReaderOnly)
        office.warmSuite = std::make_shared<WarmOfficeSuite>();
    const bool batch = line.documents.size() > 1;
    const std::string count = std::to_string(line.documents.size());
    std::vector<std::string> notBuilt;
    for (std::size_t at = 0; at < line.documents.size() && !terminationRequested(); ++at) {
        const std::string& document = line.documents[at];
        // The UTF-8 name is for messages only; the build itself gets `document`, the path text.
        const std::string name = terminalText(document);
        if (batch)
            output << terminalText("Документ "_cp1251) << at + 1 << terminalText(" из "_cp1251)
                   << count << ": " << name << '\n'
                   << std::flush;
        // The name is fixed when a front end is made, so each document needs its own.
        TerminalBuildFrontEnd frontEnd(output, errors, input, line.confirmation, name);
        // With three documents the first two are Kept and the third is Ended; a single document is
        // Ended straight away.
        const SuiteAfterConversion after = at + 1 == line.documents.size()
                                               ? SuiteAfterConversion::Ended
                                               : SuiteAfterConversion::Kept;
        // A failed document is only noted, and the loop goes on to the next one.
        if (!buildDocument(line, document, outputDirectory, masterExecutable, office, after,
                           frontEnd, errors))
            notBuilt.push_back(name);
    }
    if (batch) {
        output << terminalText("Собрано тестов: "_cp1251) << line.documents.size() - notBuilt.size()
               << terminalText(" из "_cp1251) << count << '\n';
        // The names go to `errors` while the total goes to `output`, so they still show when the
        // normal output is redirected.
        for (const std::string& name : notBuilt)
            errors << terminalText("Не собран: "_cp1251) << name << '\n';
    }
    return notBuilt.empty() ? 0 : 1;
}

} // namespace zolvaro
