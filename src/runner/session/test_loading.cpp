// Loading the test of a test executable; see test_loading.h.
#include "runner/session/test_loading.h"

#include "markup/file_system_path.h"
#include "markup/initest.h"
#include "markup/shared_settings.h"
#include "markup/tagged_text.h"
#include "markup/text.h"
#include "runner/core/assistive_texts.h"
#include "runner/core/page.h"
#include "runner/core/runner_texts.h"
#include "shell/button_colours.h"
#include "shell/state/process_state.h"
#include "storage/file.h"
#include "storage/file_replacement.h"
#include "storage/image_bundle.h"
#include "storage/test_package.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zolvaro {

namespace {

// Writes a page, replacing an older file of that name; a page that cannot be
// written shows as an empty page later.
void writePage(const std::string& path, std::string_view fragment) {
    writeFileContent(toFileSystemPath(path), pageText(fragment));
}

// Whether the scratch directory is there to take the pages and pictures.
bool isUsableScratchDirectory(const std::string& scratch) {
    std::error_code error;
    return !scratch.empty() && std::filesystem::is_directory(toFileSystemPath(scratch), error);
}

// The pictures of the bundle in the scratch directory that no page has
// referred to yet: the bundle's own path and its index names. Filled by
// READTEST, emptied by writePagePictures as pages refer to the pictures.
struct UnwrittenPictures {
    std::string bundlePath;
    std::string scratch;
    std::vector<std::string> names;
};

UnwrittenPictures& unwrittenPictures() {
    static UnwrittenPictures pictures;
    return pictures;
}

// Writes the picture bundle into the scratch directory and remembers its
// members as not written yet; a test without pictures has no bundle, and
// then there is nothing to write.
void copyPictureBundle(const RunnerState& state, const std::string& scratch) {
    UnwrittenPictures& pictures = unwrittenPictures();
    const std::string bundlePath = scratch + std::string(imageBundleFileName);
    if (writePackedImageBundle(state.testModulePath, bundlePath) != 0)
        return;
    File bundle = File::openForReading(bundlePath);
    char header[8];
    if (!bundle.isOpen() || !bundle.readExactly(header, sizeof header))
        return;
    // The index length as the unpacker reads it: a whole number of at most
    // eight digits.
    const double indexLength =
        std::min(READNUMBER(std::string_view(header, sizeof header)), 99999999.0);
    if (!(indexLength > 0))
        return;
    std::vector<BundleEntry> entries = READDESCR(bundle, static_cast<std::uint64_t>(indexLength));
    bundle.close();
    pictures.bundlePath = bundlePath;
    pictures.scratch = scratch;
    // The first entry is the comment, which no page shows.
    for (std::size_t index = 1; index < entries.size(); ++index)
        pictures.names.push_back(std::move(entries[index].name));
}

} // namespace

std::optional<std::string> READTEST(RunnerState& state) {
    unwrittenPictures() = UnwrittenPictures{};
    const std::string& scratch = processState().PATHTMP;
    if (!isUsableScratchDirectory(scratch))
        return std::nullopt;
    std::optional<std::string> text = readPackedText(state.testModulePath, PackagePart::TestText);
    if (!text)
        return std::nullopt;
    state.CTHEME = std::move(*text);
    READINI(state.CTHEME, sharedSettings());
    state.ATEMA = readTestHeader(EXTRTAGHTML(headerTag, state.CTHEME, TagMode::Plain));
    if (state.ATEMA.askedCount < 0)
        state.ATEMA.askedCount = state.ATEMA.questionCount;
    state.CDESCR = EXTRTAGHTML(descriptionTag, state.CTHEME, TagMode::Markup);
    copyPictureBundle(state, scratch);
    writePagePictures(state.CDESCR);
    // The description page ends with the line that tells the keys.
    writePage(scratch + std::string(descriptionPageFileName),
              state.CDESCR + keyboardHelpParagraph());
    writePage(scratch + std::string(blankPageFileName), "");
    const std::string scale = EXTRTAGHTML(scaleTag, state.CTHEME, TagMode::Plain);
    if (!scale.empty())
        state.AREZULT = readGradingScale(scale);
    return state.CDESCR;
}

void writePagePictures(std::string_view fragment) {
    UnwrittenPictures& pictures = unwrittenPictures();
    if (pictures.names.empty())
        return;
    const std::string page = UPPERTEXT(fragment);
    std::vector<std::string> referred;
    std::erase_if(pictures.names, [&](const std::string& name) {
        const std::string bare = UPPERTEXT(bundleMemberName(name));
        if (bare.empty() || page.find(bare) == std::string::npos)
            return false;
        referred.push_back(name);
        return true;
    });
    if (!referred.empty())
        EXTRFILE(pictures.bundlePath, referred, MemberCoding::Stored, pictures.scratch);
}

bool prepareRunner(RunnerState& state, int screenWidth, int screenHeight) {
    sharedSettings().AINITEST = TestSettings{};
    resetRunnerState(state);
    state.NSCRWIDTH = screenWidth;
    state.NSCRHEIGHT = screenHeight;
    const ProcessState& process = processState();
    state.PATHSTD = process.PATHAPP + std::string(protocolFolderName) + pathSeparator;
    std::error_code ignored;
    if (!process.PATHAPP.empty())
        std::filesystem::current_path(toFileSystemPath(process.PATHAPP), ignored);
    if (!READTEST(state))
        return false;
    const TestSettings& settings = sharedSettings().AINITEST;
    state.scale = RunnerScale(settings.Scr, screenWidth, screenHeight);
    state.fonts = state.scale.fontSizes();
    setButtonColours(Role::Runner);
    // A scheme number outside the table paints with scheme 1, and so do the
    // choice buttons: there are pictures of schemes 1 to 8 only.
    const bool knownScheme = settings.Clr >= firstColourScheme && settings.Clr <= lastColourScheme;
    state.pictures = choiceButtonPictures(knownScheme ? settings.Clr : firstColourScheme);
    state.indicationSetting = settings.Ind;
    return true;
}

} // namespace zolvaro
