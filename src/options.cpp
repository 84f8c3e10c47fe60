#include "options.h"

#include "data.h"
#include "game.h"
#include "locale.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "sfx.h"

void applyLanguage(const std::string& id) { Locale.set(id); }

const std::string& languageApplied() { return Locale.curr; }

bool isKnownLanguage(std::string_view id) { return Locale.hasTable(id); }

bool Options::isMobile() {
  if (!platform::isSet()) return false;
  auto os = platform::get().osName();
  return os == "Android" || os == "iOS";
}

std::string Options::defaultLanguage() { return isMobile() ? "en" : "qz"; }

Options::Options() : language(defaultLanguage()) {
  const std::pair<std::string_view, std::string*> flags[] = {
      {saveflag::AUDIO, &audio},     {saveflag::LANGUAGE, &language},   {saveflag::ARROWKEYS, &arrowkeys},
      {saveflag::GAMEPAD, &gamepad}, {saveflag::VIBRATION, &vibration}, {saveflag::SCREENMODE, &screenmode},
  };
  for (const auto& [flag, value] : flags)
    if (auto text = Data.getText(flag)) *value = *text;
  onStart();
}

template <class Self> auto* Options::field(Self& self, std::string_view option) {
  decltype(&self.audio) none = nullptr;
  if (option == saveflag::AUDIO) return &self.audio;
  if (option == saveflag::LANGUAGE) return &self.language;
  if (option == saveflag::ARROWKEYS) return &self.arrowkeys;
  if (option == saveflag::GAMEPAD) return &self.gamepad;
  if (option == saveflag::VIBRATION) return &self.vibration;
  if (option == saveflag::SCREENMODE) return &self.screenmode;
  return none;
}

void Options::onChange(std::string_view option, const std::string& value) {
  std::string* f = field(*this, option);
  if (!f) return;
  *f = value;
  if (option == saveflag::AUDIO) {
    double master = 1;
    if (value == "all")
      SFX.currmusicvolume = SFX.musicvolume;
    else if (value == "nomusic")
      SFX.currmusicvolume = 0;
    else
      SFX.currmusicvolume = 0, master = 0;
    if (platform::isSet() && platform::get().hasAudio()) platform::get().audio().setMasterVolume(master);
    if (SFX.intro) SFX.intro->setVolume(SFX.currmusicvolume * SFX.intromultiplier);
  } else if (option == saveflag::LANGUAGE) {
    // A language without a table would leave every text unresolved.
    if (!isKnownLanguage(value)) *f = defaultLanguage();
    applyLanguage(*f);
  } else if (option == saveflag::GAMEPAD) {
    // No further stick calls arrive once it is off: drop what was held.
    if (value != "enabled" && game.controller) game.controller->clear();
  } else if (option == saveflag::SCREENMODE) {
    if (platform::isSet()) platform::get().setFullscreen(isMobile() || value == "fullscreen");
  }
}

void Options::onStart() {
  for (auto option : {saveflag::AUDIO, saveflag::LANGUAGE, saveflag::ARROWKEYS, saveflag::GAMEPAD,
                      saveflag::VIBRATION, saveflag::SCREENMODE}) {
    std::string value = *field(*this, option);
    onChange(option, value);
  }
}

std::optional<std::string> Options::get(const std::string& name) const {
  if (const std::string* f = field(*this, name)) return *f;
  return std::nullopt;
}
