#include "app/AppSettings.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "ui/PaneSizes.h"

namespace AppSettings {

void Install() {
    wxConfigBase::Set(new wxConfig(kAppName, kVendorName));
}

int ReadLanguage(int defaultValue) {
    return static_cast<int>(wxConfigBase::Get()->ReadLong("View/Language", defaultValue));
}

void WriteLanguage(int language) {
    wxConfigBase::Get()->Write("View/Language", static_cast<long>(language));
    wxConfigBase::Get()->Flush();
}

int SystemDefaultLanguage() {
    return wxLocale::GetSystemLanguage() == wxLANGUAGE_ENGLISH_US ? English : Chinese;
}

namespace {
constexpr const char* kPaneProfile = "Pos";
wxString PaneSection(int barId) {
    return "/" + wxString(PaneSizes::Section(kPaneProfile, barId)) + "/";
}
} // namespace

void ReadPaneSizes(int barId, PaneSizes& sizes) {
    wxConfigBase* config = wxConfigBase::Get();
    wxString section = PaneSection(barId);
    sizes.Load([&](const char* key, int& value) { return config->Read(section + key, &value); });
}

void WritePaneSizes(int barId, const PaneSizes& sizes) {
    wxConfigBase* config = wxConfigBase::Get();
    wxString section = PaneSection(barId);
    sizes.Save([&](const char* key, int value) { config->Write(section + key, value); });
    config->Flush();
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

} // namespace AppSettings
