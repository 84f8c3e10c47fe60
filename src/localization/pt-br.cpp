#include "localization/pt-br.h"

namespace localization {

namespace {

StringTable build() {
  StringTable t;
  t.texts = {
      {"Play", "Jogar"},
      {"Dungeon", "Masmorras"},
      {"Loading", "Carregando"},
      {"VICTORY!", "VITÓRIA!"},
      {"Quorvath is connected to your Twitch Channel!", "O Quorvath está conectado ao seu canal do Twitch!"},
      // Kept though no screen asks for them.
      {"Graphics", "Gráficos"},
      {"Credits", "Créditos"},

      {"solution_statusbar_text", "Repetindo os movimentos de XYZ"},
      {"light", "luz"},
  };
  return t;
}

} // namespace

const StringTable& ptBr() {
  static const StringTable table = build();
  return table;
}

} // namespace localization
