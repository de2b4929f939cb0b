/*
 * Reads and writes the user settings through the global wxConfig object. Install creates that
 * object and every other function here uses it, so Install must run first. Each writer writes its
 * keys and flushes at once rather than waiting for shutdown. Defaults are supplied at read time
 * and never written back. Several defaults depend on the system: the language on the locale, the
 * code page on the language, and the font face on the installed fonts.
 */
#include "app/AppSettings.h"

#include "lang/CodePage.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

#include "ui/PaneSizes.h"

namespace AppSettings {

wxString StoragePath() {
    // The XDG config folder ($XDG_CONFIG_HOME, by default ~/.config), not a
    // dot-file in the home folder.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxFileName file(wxStandardPaths::Get().GetUserConfigDir(), wxString(kAppName) + ".conf");
    // The result is <config folder>/Keldra/Keldra.conf.
    file.AppendDir(kAppName);
    return file.GetFullPath();
}

void Install() {
    const wxString path = StoragePath();
    // The folder and all its parents are created first, so the settings file can be written into
    // it on first use.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // On Windows the settings go to the registry and the file name is not used.
    wxConfigBase::Set(
        new wxConfig(kAppName, kVendorName, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
}

int ReadLanguage(int defaultValue) {
    return static_cast<int>(wxConfigBase::Get()->ReadLong("View/Language", defaultValue));
}

void WriteLanguage(int language) {
    wxConfigBase::Get()->Write("View/Language", static_cast<long>(language));
    wxConfigBase::Get()->Flush();
}

int SystemDefaultLanguage() {
    // Any system language other than US English, other English variants included, picks Chinese.
    return wxLocale::GetSystemLanguage() == wxLANGUAGE_ENGLISH_US ? English : Chinese;
}

namespace {
constexpr const char* kPaneProfile = "Pos";
// Yields an absolute group path "/<section>/", so the key names appended below form full paths
// whatever the config's current group.
wxString PaneSection(int barId) {
    return "/" + wxString(PaneSizes::Section(kPaneProfile, barId)) + "/";
}
} // namespace

void ReadPaneSizes(int barId, PaneSizes& sizes) {
    wxConfigBase* config = wxConfigBase::Get();
    wxString section = PaneSection(barId);
    // config->Read returns false for an absent key and leaves value as it was.
    sizes.Load([&](const char* key, int& value) { return config->Read(section + key, &value); });
}

void WritePaneSizes(int barId, const PaneSizes& sizes) {
    wxConfigBase* config = wxConfigBase::Get();
    wxString section = PaneSection(barId);
    sizes.Save([&](const char* key, int value) { config->Write(section + key, value); });
    config->Flush();
}

wxString ReadPaneLayout() {
    return wxConfigBase::Get()->Read("/View/PaneLayout", wxString());
}

void WritePaneLayout(const wxString& layout) {
    wxConfigBase::Get()->Write("/View/PaneLayout", layout);
    wxConfigBase::Get()->Flush();
}

wxString ReadSimulatorAddress() {
    return wxConfigBase::Get()->Read("/Settings/SimulatorAddress", kDefaultSimulatorAddress);
}

namespace {
wxString SelectionKey(Selection which) {
    switch (which) {
    case ParaAxisList:
        return "/View/ParaAxisList";
    case InList:
        return "/View/InList";
    case OpList:
        return "/View/OpList";
    }
    // Reached only for a value outside the enum; it falls back to the axis-list key.
    return "/View/ParaAxisList";
}
} // namespace

wxString ReadSelection(Selection which) {
    return wxConfigBase::Get()->Read(SelectionKey(which), "0 ");
}

void WriteSelection(Selection which, const wxString& text) {
    wxConfigBase::Get()->Write(SelectionKey(which), text);
    wxConfigBase::Get()->Flush();
}

int ReadSourceCodePage() {
    // The language is read with the same system default used at start-up, so an unset language
    // still picks a matching code page.
    long fallback = ReadLanguage(SystemDefaultLanguage()) == Chinese ? kCodePageSimplifiedChinese
                                                                     : SystemCodePage();
    return static_cast<int>(wxConfigBase::Get()->ReadLong("/Settings/CodePage", fallback));
}

bool ReadIndentGuides() {
    return wxConfigBase::Get()->ReadLong("/View/IndentLine", 1) != 0;
}

void WriteIndentGuides(bool on) {
    wxConfigBase::Get()->Write("/View/IndentLine", on ? 1L : 0L);
    wxConfigBase::Get()->Flush();
}

bool ReadWordWrap() {
    return wxConfigBase::Get()->ReadLong("/View/Autolinefeed", 1) != 0;
}

void WriteWordWrap(bool on) {
    wxConfigBase::Get()->Write("/View/Autolinefeed", on ? 1L : 0L);
    wxConfigBase::Get()->Flush();
}

namespace {
wxString DefaultFontFace() {
    // Monospaced faces that also carry Chinese glyphs, best first.
    // scripts/setup installs the WenQuanYi Micro Hei fonts.
    static const char* const kPreferred[] = {"Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono",
                                             "WenQuanYi Zen Hei Mono", "AR PL UMing CN",
                                             "Sarasa Mono SC"};
    // The lambda runs once per process and its answer is cached, so fonts installed while the
    // program runs are not seen.
    static wxString chosen = [] {
        for (const char* face : kPreferred)
            if (wxFontEnumerator::IsValidFacename(face))
                return wxString(face);
        // When no preferred face is installed, the face of the default teletype (monospaced)
        // family is used.
        return wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE)).GetFaceName();
    }();
    return chosen;
}
} // namespace

wxString ReadFontFace() {
    return wxConfigBase::Get()->Read("/Font/Face", DefaultFontFace());
}

int ReadFontSizeTenths() {
    // 110 tenths is 11 points.
    return static_cast<int>(wxConfigBase::Get()->ReadLong("/Font/Size", 110));
}

void WriteFont(const wxString& face, int sizeTenths, int weight) {
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("/Font/Size", static_cast<long>(sizeTenths));
    config->Write("/Font/Weight", static_cast<long>(weight));
    config->Write("/Font/Face", face);
    config->Flush();
}

} // namespace AppSettings
