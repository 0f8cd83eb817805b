// The yardstick of the runner's start: a bare frameless Qt window of 800 x 600
// and nothing else, started as a whole process like a test executable and
// built against the same Qt as the tree's runner (the self-contained tree's
// against its static Qt). With "--full-screen" the window covers the primary
// screen, as a full-screen test does; with "--text" it shows one line of text
// as well, which costs the font set-up that any window with text pays.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(800, 600);
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--text") == 0) {
            auto* line = new QLabel(QStringLiteral("Вопрос 1 из 10"), &window);
            line->setFont(QFont(QStringLiteral("Arial"), 10));
            line->move(20, 20);
        } else if (std::strcmp(argv[index], "--full-screen") == 0) {
            window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        }
    }
    window.show();
    return application.exec();
}
