// The program's own faces: free faces with the metrics of the families that
// the windows and pages ask for, carried in the program as Qt resources, so
// that a test looks the same on every computer. Liberation Serif stands in for
// "Times" and "Times New Roman", Liberation Sans for "Arial", Liberation Mono
// for "Courier" and "Courier New", DejaVu Sans for "Verdana". On Linux they
// are used whatever fontconfig would substitute for those names (which
// depends on what else the machine has installed); on Windows the system's
// own faces are kept, and a stand-in is registered only where its system
// family is missing.
#pragma once

#include "toolkit/font_configuration.h"

#include <QFont>
#include <QString>
#include <vector>

namespace zolvaro::detail {

// Every face the program carries, for FontConfigurationLoading: each one's
// data empty where its resource is missing.
std::vector<EmbeddedFace> embeddedFaces();

// Registers the faces that are needed with the toolkit and makes the names
// they stand for resolve to them, in widgets and in pages alike. Runs once per
// process, after the application object exists; later calls do nothing. A
// face that cannot be registered (a build without its resource) leaves its
// names to the system, as without this call.
void installEmbeddedFonts();

// The family to ask the toolkit for in place of `family`: the embedded face
// that stands in for it where that is registered, else `family` itself.
QString resolvedFontFamily(const QString& family);

} // namespace zolvaro::detail
