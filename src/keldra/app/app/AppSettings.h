#pragma once
// Every per-user setting of the program: its section, key and default, read
// and written through wxConfig under the vendor "Keldra Hand Application 1.0"
// and the application "Keldra". No key strings elsewhere in the code.

#include <wx/string.h>

struct PaneSizes;

namespace AppSettings {

inline constexpr const char* kVendorName = "Keldra Hand Application 1.0";
inline constexpr const char* kAppName = "Keldra";

// Creates the settings store and makes it the global wxConfig.
void Install();
// The file that holds the settings.
wxString StoragePath();

enum Language { English = 1, Chinese = 2 };
// "View"/"Language" with the given default.
int ReadLanguage(int defaultValue);
void WriteLanguage(int language);
// The start-up default: English on an en-US system, else Chinese.
int SystemDefaultLanguage();

// The six sizes of a docking pane under "Pos-SCBar-<barId>"; stored values
// below the minimum keep the sizes passed in.
void ReadPaneSizes(int barId, PaneSizes& sizes);
void WritePaneSizes(int barId, const PaneSizes& sizes);
// "View"/"PaneLayout": the docking manager's layout of the panes.
wxString ReadPaneLayout();
void WritePaneLayout(const wxString& layout);

// "Settings"/"SimulatorAddress": where the IDE starts and finds the simulator.
// Ports below 1024 need privileges here, so the default port is 5503.
inline constexpr const char* kDefaultSimulatorAddress = "127.0.0.1:5503";
wxString ReadSimulatorAddress();

// "View"/"ParaAxisList", "InList" and "OpList": the selection texts of the axis parameters,
// input and output panes, "0 " (axis or group 0) by default.
enum Selection { ParaAxisList, InList, OpList };
wxString ReadSelection(Selection which);
void WriteSelection(Selection which, const wxString& text);

// --- the editor ---
// "Settings"/"CodePage": the code page of source files on disk. Default 936
// when the interface is Chinese, else the locale's character set.
int ReadSourceCodePage();
// "View"/"IndentLine" and "View"/"Autolinefeed", both 1 by default.
bool ReadIndentGuides();
void WriteIndentGuides(bool on);
bool ReadWordWrap();
void WriteWordWrap(bool on);
// "Font"/"Face", "Font"/"Size" (tenths of a point, default 110) and
// "Font"/"Weight" (written only). The default face is a monospaced font
// with Chinese glyphs when one is installed, else the system's monospace.
wxString ReadFontFace();
int ReadFontSizeTenths();
void WriteFont(const wxString& face, int sizeTenths, int weight);

} // namespace AppSettings
