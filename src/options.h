// The player's six settings: read from the save data (or defaulted),
// applied at once, and changed by name from the options screen.
#pragma once

#include "seams.h"

#include <optional>
#include <string>
#include <string_view>

// Makes a language current in the locale.
void applyLanguage(const std::string& id);
// The locale's current language.
const std::string& languageApplied();
// Whether the locale has a string table for the id.
bool isKnownLanguage(std::string_view id);

class Options : public SettingsSeam {
public:
  std::string audio = "all";
  std::string language;
  std::string arrowkeys = "enabled";
  std::string gamepad = "enabled";
  std::string vibration = "enabled";
  std::string screenmode = "windowed";

  // Reads each setting's save flag, or takes its default, then onStart().
  Options();

  // Stores value in the named setting and applies it; never writes the save
  // flag (the options screen does). An unknown name changes nothing.
  void onChange(std::string_view option, const std::string& value);
  // Applies every setting with its current value.
  void onStart();

  std::optional<std::string> get(const std::string& name) const override;

  static bool isMobile();
  static std::string defaultLanguage();

private:
  template <class Self> static auto* field(Self& self, std::string_view option);
};
