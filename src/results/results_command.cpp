// The command's arguments, the files it reads and the output it writes.
#include "results/results_command.h"

#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "results/class_results.h"
#include "results/results_json.h"
#include "results/results_report.h"
#include "storage/file.h"
#include "storage/file_output.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

namespace zolvaro::results {

namespace {

namespace fs = std::filesystem;

// From this many files on, a progress line is shown while they are read.
constexpr std::size_t filesWithProgress = 20;

// Report is refused when the rows come from several tests; Table accepts them.
enum class OutputForm { Report, Table };

enum class Contents { OneTest, History };

enum class Notation { Html, Json };

// Decides what a file that is no results table costs: one named on the command line fails the run,
// one met while searching a folder is only reported as skipped.
enum class Origin { Named, FoundInFolder };

struct Source {
    fs::path file;
    Origin origin;
};

struct Arguments {
    OutputForm form = OutputForm::Report;
    Contents contents = Contents::OneTest;
    Notation notation = Notation::Html;
    TableLocale locale = TableLocale::Russian;
    std::optional<fs::path> outputFile;
    std::vector<fs::path> inputs;
};

// Turns the program's own Windows-1251 literals into the UTF-8 of the messages. Paths, arguments
// and test titles are UTF-8 already and must not pass through it, or they would be converted
// twice.
std::string own(const std::string& text) {
    return windows1251ToUtf8(text);
}

// A file name from the command line (UTF-8, as every argument is taken).
fs::path pathOf(const std::string& argument) {
    // Building from a u8string makes the path read the bytes as UTF-8; a plain std::string would
    // be taken in the platform's narrow encoding, which on Windows may be another.
    return fs::path(std::u8string(argument.begin(), argument.end()));
}

std::string shown(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

const std::string& usage() {
    static const std::string text =
        own("Использование: zolvaro-results [--history] [--json | --csv [--locale ru|en]]\n"
            "                       [--output ФАЙЛ] ТАБЛИЦА-ИЛИ-ПАПКА...\n"
            "Читает таблицы результатов теста (файлы .csv рядом с тестом; в папках и вложенных\n"
            "папках все файлы .csv) и пишет по ним один отчёт HTML: класс, тест в целом,\n"
            "анализ вопросов, ученики.\n"
            "  --history        историю учеников по таблицам нескольких тестов: по группам,\n"
            "                   результаты каждого ученика и их тренд\n"
            "  --json           вместо страницы все её числа в виде JSON\n"
            "  --csv            вместо отчёта записать объединённую таблицу\n"
            "  --locale ru|en   для какой электронной таблицы: ru (как пишет тест: \";\"\n"
            "                   между полями, десятичная запятая) или en (\",\" между\n"
            "                   полями, десятичная точка)\n"
            "  --output ФАЙЛ    куда записать (без него: в стандартный вывод)\n"
            "Одинаковые строки (один сеанс, собранный дважды) учитываются один раз.\n"_cp1251);
    return text;
}

// The arguments, or nothing (a message written) when they make no command.
std::optional<Arguments> readArguments(const std::vector<std::string>& arguments,
                                       std::ostream& errors, bool& helpAsked) {
    Arguments read;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--help" || argument == "-h") {
            helpAsked = true;
            return std::nullopt;
        }
        if (argument == "--csv") {
            read.form = OutputForm::Table;
        } else if (argument == "--json") {
            read.notation = Notation::Json;
        } else if (argument == "--history") {
            read.contents = Contents::History;
        } else if (argument == "--locale") {
            const std::string locale = at + 1 < arguments.size() ? arguments[++at] : "";
            if (locale != "ru" && locale != "en") {
                errors << own("zolvaro-results: после --locale нужно ru или en\n"_cp1251);
                return std::nullopt;
            }
            read.locale = locale == "en" ? TableLocale::English : TableLocale::Russian;
        } else if (argument == "--output" || argument == "-o") {
            if (at + 1 == arguments.size()) {
                errors << own("zolvaro-results: после --output нужно имя файла\n"_cp1251);
                return std::nullopt;
            }
            read.outputFile = pathOf(arguments[++at]);
        } else if (argument.size() > 1 && argument[0] == '-') {
            errors << own("zolvaro-results: неизвестный параметр "_cp1251) << argument << "\n";
            return std::nullopt;
        } else {
            read.inputs.push_back(pathOf(argument));
        }
    }
    if (read.form == OutputForm::Table && read.notation == Notation::Json) {
        errors << own("zolvaro-results: --csv и --json вместе не бывают\n"_cp1251);
        return std::nullopt;
    }
    if (read.inputs.empty()) {
        errors << usage();
        return std::nullopt;
    }
    return read;
}

// Ignores the case of the extension, so "CLASS.CSV" counts too. The lambda takes unsigned char
// because tolower is undefined for the negative values a plain char can hold.
bool isTableName(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char byte) { return char(std::tolower(byte)); });
    return extension == ".csv";
}

// Adds to `found` the tables in `folder` and in the folders below it, and to
// `unreadable` every folder among them that could not be listed whole. A
// folder that cannot be read (a "System Volume Information" or "lost+found"
// on a collected stick, another user's folder) is passed over alone: the
// walk goes on with the rest. Links to folders are not followed, so no link
// makes the walk go round.
void collectTables(const fs::path& folder, std::vector<fs::path>& found,
                   std::vector<fs::path>& unreadable) {
    std::error_code listingError;
    fs::directory_iterator entries(folder, listingError);
    if (listingError) {
        unreadable.push_back(folder);
        return;
    }
    std::vector<fs::path> subfolders;
    for (const fs::directory_iterator end; entries != end; entries.increment(listingError)) {
        if (listingError)
            break;
        // The error of one entry's kind is its own, not the listing's.
        std::error_code kindError;
        const fs::directory_entry& entry = *entries;
        if (entry.is_symlink(kindError) && entry.is_directory(kindError))
            continue;
        if (entry.is_directory(kindError))
            subfolders.push_back(entry.path());
        else if (entry.is_regular_file(kindError) && isTableName(entry.path()))
            found.push_back(entry.path());
    }
    if (listingError)
        unreadable.push_back(folder);
    for (const fs::path& subfolder : subfolders)
        collectTables(subfolder, found, unreadable);
}

// The files the inputs name, folders searched (in the order of their names),
// and the folders that could not be read.
struct Sources {
    std::vector<Source> files;
    std::vector<fs::path> unreadableFolders;
};

Sources sourcesOf(const std::vector<fs::path>& inputs) {
    Sources sources;
    for (const fs::path& input : inputs) {
        std::error_code error;
        if (!fs::is_directory(input, error)) {
            sources.files.push_back({input, Origin::Named});
            continue;
        }
        std::vector<fs::path> found;
        collectTables(input, found, sources.unreadableFolders);
        std::sort(found.begin(), found.end());
        for (const fs::path& file : found)
            sources.files.push_back({file, Origin::FoundInFolder});
    }
    return sources;
}

// The reading of the table `file`, read piece by piece through the file
// layer; nothing when it cannot be opened or read to its end. The file is
// opened by its own path, not by a path text of the program's: any name the
// system gives is read.
std::optional<TableReading> readTableFile(const fs::path& file) {
    File opened = File::openSystemPathForReading(file);
    if (!opened.isOpen())
        return std::nullopt;
    return readResultsTable(
        [&](char* into, std::size_t capacity) { return opened.readSome(into, capacity); });
}

} // namespace

int runResultsCommand(const std::vector<std::string>& arguments, std::ostream& output,
                      std::ostream& errors) {
    bool helpAsked = false;
    const std::optional<Arguments> read = readArguments(arguments, errors, helpAsked);
    if (helpAsked) {
        output << usage();
        return 0;
    }
    if (!read)
        return 2;

    const Sources found = sourcesOf(read->inputs);
    const std::vector<Source>& sources = found.files;
    // A folder named on the command line that cannot be read fails the
    // command; one found inside it is named and passed over.
    bool failed = false;
    for (const fs::path& folder : found.unreadableFolders) {
        const bool named =
            std::find(read->inputs.begin(), read->inputs.end(), folder) != read->inputs.end();
        errors << shown(folder) << ": "
               << own(named ? "не удалось прочитать папку\n"_cp1251
                            : "не удалось прочитать папку (пропущена)\n"_cp1251);
        failed = failed || named;
    }
    const bool showProgress = sources.size() >= filesWithProgress;
    // Each table goes into the class as soon as it is read.
    TableMerging merging;
    std::size_t tables = 0;
    std::size_t unreadableRows = 0;
    for (std::size_t at = 0; at < sources.size(); ++at) {
        const Source& source = sources[at];
        if (showProgress)
            errors << "\r" << own("Прочитано таблиц: "_cp1251) << at << own(" из "_cp1251)
                   << sources.size() << std::flush;
        std::optional<TableReading> fileReading = readTableFile(source.file);
        if (!fileReading) {
            errors << (showProgress ? "\n" : "") << shown(source.file) << ": "
                   << own("не удалось прочитать файл\n"_cp1251);
            failed = true;
            continue;
        }
        TableReading& reading = *fileReading;
        if (!reading.table) {
            errors << (showProgress ? "\n" : "") << shown(source.file) << ": " << own(reading.error)
                   << (source.origin == Origin::FoundInFolder ? own(" (пропущен)"_cp1251) : "")
                   << "\n";
            failed = failed || source.origin == Origin::Named;
            continue;
        }
        unreadableRows += reading.badRows.size();
        for (const std::string& badRow : reading.badRows)
            errors << (showProgress ? "\n" : "") << shown(source.file) << ": " << own(badRow)
                   << own(" (строка пропущена)\n"_cp1251);
        merging.add(std::move(*reading.table));
        ++tables;
    }
    if (showProgress)
        errors << "\r" << own("Прочитано таблиц: "_cp1251) << sources.size() << own(" из "_cp1251)
               << sources.size() << "\n";
    if (failed)
        return 1;
    if (tables == 0) {
        errors << own("zolvaro-results: не найдено ни одной таблицы результатов\n"_cp1251);
        return 1;
    }

    ClassResults results = merging.finish();
    results.unreadableRows = unreadableRows;
    const std::vector<std::string> titles = testTitles(results);
    const bool history = read->contents == Contents::History;
    if (titles.size() > 1 && read->form == OutputForm::Report && !history) {
        errors << own("zolvaro-results: в таблицах результаты разных тестов:"_cp1251);
        for (const std::string& title : titles)
            errors << own(" «"_cp1251) << title << own("»"_cp1251);
        errors << own("; отчёт составляется по одному тесту (история учеников по нескольким "
                      "тестам: --history)\n"_cp1251);
        return 1;
    }
    // The output is written as it is made.
    const auto write = [&](std::ostream& to) {
        if (read->form == OutputForm::Table)
            writeMergedTable(results, read->locale, to);
        else if (read->notation == Notation::Json)
            history ? writeHistoryJson(results, to) : writeReportJson(results, to);
        else
            history ? writeHistoryReport(results, to) : writeResultsReport(results, to);
    };
    if (!read->outputFile) {
        write(output);
        output << std::flush;
        return output ? 0 : 1;
    }
    File file = File::createOrTruncate(fromFileSystemPath(*read->outputFile));
    FileOutputBuffer buffer(file);
    std::ostream into(&buffer);
    if (file.isOpen())
        write(into);
    const bool written = file.isOpen() && buffer.finish();
    if (!file.close() || !written) {
        errors << shown(*read->outputFile) << ": " << own("не удалось записать файл\n"_cp1251);
        return 1;
    }
    if (results.repeatedRows > 0)
        errors << own("Повторные строки, учтённые один раз: "_cp1251) << results.repeatedRows
               << "\n";
    return 0;
}

} // namespace zolvaro::results
