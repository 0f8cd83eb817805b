// The gallery: a developer tool (not installed) that renders the shell's
// windows into PNG files, to look at what the painter and the toolkit draw:
//   message-ok.png, message-yes-no.png  the message dialog
//   framed-window.png                   a window with title bar, frame and controls
//   buttons-scheme-N.png (N = 1..8), buttons-creator.png
//                                       a row of buttons in every state per scheme
// Usage: zolvaro_gallery OUTPUT-FOLDER
#include "markup/shared_settings.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"
#include "shell/button_colours.h"
#include "shell/button_painter.h"
#include "shell/message_dialog.h"
#include "shell/window_frames.h"
#include "support/toolkit_testing.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Draws sample windows through the toolkit and saves each as a PNG, so that painter changes can be
// judged by eye. main sets the colour scheme and button colours before each group of pictures, and
// the render functions read the scheme from the shared settings. Each window is shown, saved and
// released before the next one is defined. Pictures go through save, which records a failure in
// this flag instead of stopping, so one unwritable file does not prevent the rest and main can
// still report it in the exit code.
bool failed = false;

void save(const std::string& window, const std::string& path) {
    if (!testing::saveWindowPicture(window, path)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", path.c_str());
        failed = true;
    }
}

// The handler must be in place before MSG2 is called, because it is what both photographs the
// dialog and releases it, with no user there to answer.
void renderMessages(const std::string& folder) {
    const auto saveAndClose = [folder](const std::string& file) {
        // Captures folder and file by value because the handler runs after this call has returned,
        // when a reference to the parameter file would dangle.
        testing::onWindowShown([folder, file](const std::string& window) {
            save(window, folder + "/" + file);
            DOMETHOD(window, "", "Release");
        });
    };
    saveAndClose("message-ok.png");
    MSG2("Zolvaro-QX", "Нет ответа !"_cp1251);
    saveAndClose("message-yes-no.png");
    MSG2("Zolvaro-QX", "Вы закончили работу ?\r\n\r\nДанные будут записаны в протокол."_cp1251,
         {"Да"_cp1251, "Нет"_cp1251});
    // An empty handler replaces the last one, which would otherwise save later windows over
    // message-yes-no.png and release them early.
    testing::onWindowShown({});
}

void renderFramedWindow(const std::string& folder) {
    const ColourScheme& scheme = sharedSettings().ACLR;
    // Up to ENDWINDOW, the empty window name in the calls below means the window being defined;
    // after that it has to be named.
    DEFINEMODALWINDOW("WinGallery", Placement{0, 0, 500, 300}, {.background = scheme.colour2});
    SETWINTOP("WinGallery", "   Подсказка - Вопрос 7"_cp1251, CloseButton::With);
    // Coordinates here run top, left, bottom, right, unlike Placement, which starts with the
    // horizontal position. The band covers rows 40 to 59, and the text at row 43 falls inside it.
    DRAWGRADIENT("", 40, 10, 59, 489, scheme.colour3, scheme.colour1, GradientDirection::Downward);
    DRAWTEXTOUT("", 43, 30, "Режим тестирования"_cp1251, black, Font{"Arial", 10});
    DEFINEIMAGE("", "ImgBG", Placement{10, 60, 480, 120},
                {.picture = "f1", .stretch = Stretch::ToSize});
    DEFINEIMAGE("", "ImageTimer", Placement{30, 75, 16, 16}, {.picture = "C1"});
    DEFINELABEL("", "Timer", Placement{50, 75, 0, 0},
                {.text = "  Установить ограничение времени "_cp1251,
                 .fontColour = Colour{0, 0, 128},
                 .fitText = true});
    DEFINEIMAGE("", "ImMix_1", Placement{30, 100, 16, 16}, {.picture = "O1"});
    DEFINELABEL("", "LbMix_1", Placement{50, 100, 0, 0},
                {.text = "  По порядку"_cp1251, .fontColour = Colour{0, 0, 128}, .fitText = true});
    DEFINEIMAGE("", "ImMix_2", Placement{30, 125, 16, 16}, {.picture = "O0"});
    DEFINELABEL("", "LbMix_2", Placement{50, 125, 0, 0},
                {.text = "  Произвольно"_cp1251, .fontColour = Colour{0, 0, 128}, .fitText = true});
    DEFINETEXTBOX("", "txtFio", Placement{260, 75, 200, 25},
                  {.value = "Иванов И И"_cp1251,
                   .font = Font{"Arial", 10, true},
                   .background = scheme.colour1});
    DEFINETEXTBOX("", "txtDV", Placement{260, 105, 120, 25},
                  {.kind = TextBoxKind::Date, .font = Font{"Courier", 12, true}});
    DEFINESPINNER("", "spnCLR", Placement{400, 105, 20, 25}, {.minimum = 1, .maximum = 8});
    DEFINELABEL("", "LblClr", Placement{260, 140, 145, 25},
                {.background = scheme.colour2, .border = Border::Sunken});
    // A value of 6 out of 10 fills about three fifths of the 180-pixel width. The label defined
    // next lies over the bar.
    DEFINEPROGRESSBAR(
        "", "progQwR", Placement{10, 190, 180, 20},
        {.maximum = 10, .value = 6, .background = Colour{96, 192, 96}, .bar = Colour{0, 128, 0}});
    DEFINELABEL("", "lblQwR", Placement{10, 192, 180, 18},
                {.text = "Верно"_cp1251, .fontColour = white, .alignment = Alignment::Centre});
    DEFINEGRID("", "Grid1", Placement{420, 190, 75, 100},
               {.font = Font{"Times", 11, true},
                .currentBackground = scheme.colour3,
                .secondColumnColour = [](const std::vector<std::string>& row) {
                    return row[0] == "2" ? Colour{128, 196, 128} : Colour{0, 0, 128};
                }});
    // The first column is the code that secondColumnColour tests: row "2" gets {"2", "2"} and the
    // light green, the others get {"0", label} and dark blue.
    for (const char* label : {"1", "2", "3", "4"})
        DOMETHOD("", "Grid1", "AddItem",
                 std::vector<std::string>{label[0] == '2' ? "2" : "0", label});
    DEFINEBUTTON("", "OtR", Placement{200, 250, 220, 22},
                 {.caption = "Ok", .font = Font{"Times", 14}});
    // Bottom 299 and right 499 are the last pixels of the 500 by 300 window, so the box follows
    // its edge.
    LBLBOX("lblW", 0, 0, 299, 499, 1, {white, Colour{128, 128, 128}});
    ENDWINDOW();
    testing::showWindow("WinGallery");
    SETPROPERTY("WinGallery", "Grid1", "Value", 3);
    DOEVENTS();
    save("WinGallery", folder + "/framed-window.png");
    DOMETHOD("WinGallery", "", "Release");
}

// A row of buttons: normal, hovered, held down, disabled, two-line; and the
// scheme's answer button pictures.
void renderButtonRow(const std::string& folder, const std::string& file, int scheme) {
    const ColourScheme& colours = sharedSettings().ACLR;
    DEFINEMODALWINDOW("WinButtons", Placement{0, 0, 720, 60}, {.background = colours.colour2});
    const char* names[] = {"Normal", "Hover", "Pressed", "Disabled", "TwoLines"};
    for (int index = 0; index < 5; ++index) {
        const std::string caption = index == 4 ? "Две\r\nстроки"_cp1251 : std::string(names[index]);
        // Buttons are 100 wide with gaps of 10, so the fifth starts at 450 and ends at 550, clear
        // of the pictures at 570. It is 40 high to hold two lines.
        DEFINEBUTTON("", names[index], Placement{10 + 110 * index, 10, 100, index == 4 ? 40 : 25},
                     {.caption = caption, .font = Font{"Times", 12}});
    }
    // Scheme 0 means there are no numbered answer pictures, as for the creator's colours. Scheme 3
    // would load "3OT_0" and "3OT_1".
    if (scheme > 0) {
        const std::string number = std::to_string(scheme);
        DEFINEIMAGE("", "BOt1", Placement{570, 10, 40, 30}, {.picture = number + "OT_0"});
        DEFINEIMAGE("", "BOt2", Placement{620, 10, 40, 30}, {.picture = number + "OT_1"});
    }
    ENDWINDOW();
    testing::showWindow("WinButtons");
    // Wherever the pointer stands, only the two buttons are under it.
    for (const char* name : names)
        testing::leave("WinButtons", name);
    testing::hover("WinButtons", "Hover");
    testing::hover("WinButtons", "Pressed");
    // The point 50, 12 is the middle of the 100 by 25 button. The mouse stays down until the
    // picture is saved.
    testing::pressMouse("WinButtons", "Pressed", 50, 12);
    SETPROPERTY("WinButtons", "Disabled", "Enabled", false);
    DOEVENTS();
    save("WinButtons", folder + "/" + file);
    testing::releaseMouse("WinButtons", "Pressed", 50, 12);
    DOMETHOD("WinButtons", "", "Release");
    // Handles pending events before the next call defines WinButtons again under the same name.
    DOEVENTS();
}

} // namespace
} // namespace zolvaro

int main(int argumentCount, char** arguments) {
    using namespace zolvaro;
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: zolvaro_gallery OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string folder = arguments[1];
    sharedSettings().ACLR = colourSchemeNumbered(1);
    SETBUTTONCOLOURS(Role::Runner);
    INSTALLSHELLPAINTING();
    renderMessages(folder);
    renderFramedWindow(folder);
    for (int scheme = firstColourScheme; scheme <= lastColourScheme; ++scheme) {
        sharedSettings().ACLR = colourSchemeNumbered(scheme);
        SETBUTTONCOLOURS(Role::Runner);
        renderButtonRow(folder, "buttons-scheme-" + std::to_string(scheme) + ".png", scheme);
    }
    sharedSettings().ACLR = creatorColourScheme;
    SETBUTTONCOLOURS(Role::Creator);
    renderButtonRow(folder, "buttons-creator.png", 0);
    // Exit code 1 means at least one picture could not be written; 2 is kept for wrong usage.
    return failed ? 1 : 0;
}
