#pragma once
// Every per-user setting of the program: its section, key and default, read
// and written through wxConfig under the vendor "Keldra Hand Application 1.0"
// and the application "Keldra". No key strings elsewhere in the code.

#include <wx/string.h>

namespace AppSettings {

inline constexpr const char* kVendorName = "Keldra Hand Application 1.0";
inline constexpr const char* kAppName = "Keldra";

// Creates the settings store and makes it the global wxConfig.
void Install();

enum Language { English = 1, Chinese = 2 };
// "View"/"Language" with the given default.
int ReadLanguage(int defaultValue);
void WriteLanguage(int language);
// The start-up default: English on an en-US system, else Chinese.
int SystemDefaultLanguage();

} // namespace AppSettings
