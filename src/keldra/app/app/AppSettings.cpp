#include "app/AppSettings.h"

#include <wx/config.h>
#include <wx/intl.h>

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

} // namespace AppSettings
