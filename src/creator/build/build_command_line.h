// The command-line builder "zolvaro-build": the creator's build without a
// window. Its arguments, and the front end that prints the build's messages
// on the terminal.
//
//   zolvaro-build [options] DOCUMENT... OUTPUT-DIRECTORY
//
// Several documents are built one after another into the same directory,
// converted through one start of the office suite (office/warm_office_suite.h),
// each announced by a progress line; one document's fault is told with its
// name and the others are still built.
//
// The twelve options of the creator by name, each with a number and the
// creator's default where no choice was saved (defaultCreatorOptions: 1, and
// --office 2 unless Microsoft Word is registered): --mix, --indication,
// --next, --timer, --attempts, --auto, --hint, --statistics, --journal,
// --scheme, --screen, --office (0: the creator's own reader alone, no office
// suite; build_pipeline.h, officeConverter) (the settings field names --ind, --rep,
// --stat, --log, --clr, --scr, --ole work as well); --template FILE for the protocol template;
// --master FILE for the master executable (default: "Zolvaro.exe" beside zolvaro-build);
// --confirm to be asked before the executable is written; --timeout SECONDS
// for the office suite.
#pragma once

#include "creator/build/build_front_end.h"
#include "markup/creator_settings_file.h"
#include "markup/settings_fields.h"

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zolvaro {

enum class Confirmation { Assumed, Asked };

// The arguments read; texts in Windows-1251. File names are taken as the system
// gives their bytes (UTF-8, or any bytes a Linux name holds: fromFileSystemPath).
struct BuildCommandLine {
    std::vector<std::string> documents; // one at least, in the order given
    std::string outputDirectory;
    std::string protocolTemplate; // empty: no protocol
    std::string masterExecutable; // empty: the default beside the command
    SettingsFields options;
    DocumentReading reading = DocumentReading::OwnReaderFirst; // --office 0: OwnReaderOnly
    Confirmation confirmation = Confirmation::Assumed;
    std::chrono::seconds timeout{120};
};

// The arguments, or the reason they cannot be used (`error`, in UTF-8).
struct ParsedBuildCommandLine {
    std::optional<BuildCommandLine> line;
    std::string error;
    bool helpAsked = false;
    bool versionAsked = false;
};

// Reads the arguments behind the program name. An unknown option, a missing
// value, a value that is not a whole number inside the option's range
// (1 to 3 for --mix, --indication, --attempts; 0 or 1 for the five toggles;
// 1 to 2 for --journal, --screen, --office; 1 to 8 for --scheme), or fewer
// than two positional arguments (documents, then the output directory) is an
// error.
ParsedBuildCommandLine parseBuildCommandLine(const std::vector<std::string>& arguments);

// The usage text, in UTF-8 and in Russian like every message of the command.
std::string buildCommandUsage();
// What --version prints: the version, the licences and where the sources are.
std::string buildCommandVersion();

// Prints messages in UTF-8 with LF line breaks: faults and stop boxes on
// `errors`, everything else on `output`. A fault or stop box of a document's
// build begins with "DOCUMENT: " and leaves out the lines of the message that
// only name the document again, and its empty last lines. The confirmation is printed and,
// when asked for, answered from `input` ("y"/"д" goes on, anything else
// cancels).
class TerminalBuildFrontEnd : public BuildFrontEnd {
public:
    // `document` is the name of the document being built as the terminal
    // shows it (UTF-8), or empty for messages of no document.
    TerminalBuildFrontEnd(std::ostream& output, std::ostream& errors, std::istream& input,
                          Confirmation confirmation, std::string document = {});
    void showMessage(const std::string& text, MessageKind kind) override;
    void showStop(const std::string& text, const std::string& title) override;
    bool confirm(const std::string& text) override;
    void showProgress(const std::string& text) override;
    void conversionRunning(std::chrono::milliseconds elapsed) override;

private:
    // The fault as printed: the document's name in front, its own line left out.
    std::string faultText(const std::string& windows1251Text) const;

    std::ostream& output_;
    std::ostream& errors_;
    std::istream& input_;
    Confirmation confirmation_;
    std::string document_;
};

// Runs the command: each build with a private working directory, no settings
// file and no "ccccc.htm" copy; a build that stops leaves no bundle file in
// the output directory. With several documents each build is announced as
// "Документ N из M: NAME" on `output`, and a last line tells how many were built ("Собрано тестов:
// K из M") and which were not. Returns the process exit code: 0 when every test executable was
// written with all its resources, 1 after any fault of any build, 2 for unusable arguments.
int runBuildCommand(const std::vector<std::string>& arguments, const std::string& commandPath,
                    std::ostream& output, std::ostream& errors, std::istream& input);

} // namespace zolvaro
