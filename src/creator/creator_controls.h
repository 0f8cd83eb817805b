// The names of the creator window and of its controls, each spelt here once.
//
// The names are what the window's readers know it by (the tests, the drives
// of the real window, a screen reader's view of it); the constants are what
// the code writes, so that a misspelling is a compile error rather than a
// control that silently does nothing. The option groups and the toggles are
// families: a group's picture and label of entry i are "Im" and "Lb" + the
// group + "_" + i; a toggle's label has the toggle's name, its picture
// "Image" + that name. Letter case does not matter to the toolkit.
#pragma once

#include <string>

namespace zolvaro {

inline constexpr const char* creatorWindowName = "WinGen";

// The files: the test document and the protocol template, each with its
// caption; the progress line under them; "Создать" and "Справка".
inline constexpr const char* testFileCaption = "lblFP";
inline constexpr const char* testFileBox = "txtFP";
inline constexpr const char* protocolFileCaption = "Lbl1";
inline constexpr const char* protocolFileBox = "txtFP1";
inline constexpr const char* progressLabel = "LblPr";
inline constexpr const char* createButton = "ButCreate";
inline constexpr const char* helpButton = "ButShow";

// The option groups.
inline constexpr const char* questionOrderGroup = "Mix";
inline constexpr const char* answerIndicationGroup = "Ind";
inline constexpr const char* attemptsGroup = "Rep";
inline std::string optionPicture(const std::string& group, int entry) {
    return "Im" + group + "_" + std::to_string(entry);
}
inline std::string optionLabel(const std::string& group, int entry) {
    return "Lb" + group + "_" + std::to_string(entry);
}

// The toggles of the test's mode.
inline constexpr const char* timeLimitToggle = "Timer";
inline constexpr const char* automaticNextToggle = "Auto";
inline constexpr const char* noSkippingToggle = "Next";
inline constexpr const char* hintToggle = "Hint";
inline constexpr const char* statisticsToggle = "Stat";
inline constexpr const char* togglePicturePrefix = "Image";
inline std::string togglePicture(const std::string& toggle) {
    return togglePicturePrefix + toggle;
}

// The additional settings: each a caption, the label that shows the value
// and the spinner that steps it (the colour scheme's label shows its colour).
inline constexpr const char* colourSchemeCaption = "Lbl12";
inline constexpr const char* colourSchemeLabel = "LblClr";
inline constexpr const char* colourSchemeSpinner = "spnCLR";
inline constexpr const char* windowSizeCaption = "Lbl14";
inline constexpr const char* windowSizeLabel = "LblScr";
inline constexpr const char* windowSizeSpinner = "spnScr";
inline constexpr const char* journalCaption = "Lbl15";
inline constexpr const char* journalLabel = "LblLog";
inline constexpr const char* journalSpinner = "spnLog";
inline constexpr const char* officeCaption = "Lbl16";
inline constexpr const char* officeLabel = "LblOle";
inline constexpr const char* officeSpinner = "spnOle";
inline constexpr const char* manualLink = "hlWWW";

// The panels behind the sections, from the files' to the additional one, and
// the window's border.
inline constexpr const char* filesPanel = "ImgBG0";
inline constexpr const char* questionOrderPanel = "ImgBG1";
inline constexpr const char* answerIndicationPanel = "ImgBG2";
inline constexpr const char* attemptsPanel = "ImgBG3";
inline constexpr const char* modePanel = "ImgBG4";
inline constexpr const char* additionalPanel = "ImgBG5";
inline constexpr const char* windowBorderPrefix = "lblW";

} // namespace zolvaro
