/*
 * Builds the Brazilian Portuguese StringTable and hands it out by const reference through ptBr(),
 * which runs build() on its first call and returns the same object afterwards. It has the same
 * sections and ids as the EnGRiSh table, so a text, stage, conversation or tutorial added to one
 * needs its counterpart in the other. In the conversations the jumpnpc action stands at the same
 * position in both languages, second in "hero_greeting" and third in "kim_ring". Unlike EnGRiSh,
 * this table words its own credits.
 */
#include "localization/pt-br.h"

namespace localization {

namespace {

// The unnamed namespace keeps this build() private to its source file, which lets the EnGRiSh
// source have a function of the same name without a clash at link time. It reads no outside state,
// so the result depends on nothing but the literals below.
StringTable build() {
  // No section reads another while the table is filled, so the order of the assignments is free.
  // It follows the EnGRiSh table to make the two easy to compare side by side.
  StringTable t;
  // Translate the right-hand side only; the left is the lookup key. Some values are parts of a
  // longer text: "% para abrir" follows a number, as in "100% para abrir", and a world's name is
  // followed by a space and a floor letter, as in "Biblioteca A", so neither should carry extra
  // spaces. Widths in textlimits.h bind the longer Portuguese words too: a desktop menu text has
  // 135 pixels, since the menu adds 25 and the screen is 160 wide.
  t.texts = {
      // Title
      {"Play", "Jogar"},
      {"Options", "Opções"},
      {"Quit", "Sair"},
      // Options and erase data
      {"Audio", "Áudio"},
      {"Music & SFX", "Música e Efeitos"},
      {"SFX Only", "Só Efeitos"},
      {"None", "Nenhum"},
      {"Language", "Idioma"},
      {"English", "Inglês"},
      {"Portuguese", "Português"},
      {"EnGRiSh", "EnGRiSh"},
      {"Arrow Keys", "Setas"},
      {"Game Pad", "Controle"},
      {"Vibration", "Vibração"},
      {"Enabled", "Ligado"},
      {"Disabled", "Desligado"},
      {"Screen Mode", "Modo de Tela"},
      {"Windowed", "Janela"},
      {"Fullscreen", "Tela Cheia"},
      {"Twitch", "Twitch"},
      {"ALL GOOD!", "TUDO CERTO!"},
      {"Erase Game Data", "Apagar Dados do Jogo"},
      {"Back", "Voltar"},
      {"Yes, erase all game data.", "Sim, apagar todos os dados."},
      {"No!", "Não!"},
      // Floor map, world overlay and loading
      {"Continue Playing", "Continuar Jogando"},
      {"Leave to Main Menu", "Voltar ao Menu"},
      {"Twitch Scoreboard", "Placar do Twitch"},
      {"Dungeon", "Masmorras"},
      {"Factory", "Fábrica"},
      {"Warehouse", "Armazém"},
      {"Library", "Biblioteca"},
      {"Chambers", "Câmaras"},
      {"Secret Floor", "Andar Secreto"},
      {"Loading", "Carregando"},
      // Floor nodes
      {"Stairs", "Escadas"},
      {"Warp Door", "Porta Mágica"},
      {"% to unlock", "% para abrir"},
      // Stage
      {"VICTORY!", "VITÓRIA!"},
      {"Correction from", "Correção de"},
      {"New solution from", "Nova solução de"},
      {"lit up the room", "iluminou a sala"},
      // Twitch setup
      {"Twitch Setup", "Configurar Twitch"},
      {"Enter your Twitch username to login", "Digite seu usuário do Twitch para entrar"},
      {"Continue on web browser", "Continue no navegador"},
      {"Waiting for token on the clipboard area", "Aguardando o token na área de transferência"},
      {"Login failed", "Falha ao entrar"},
      {"Time out. Try again, please.", "Tempo esgotado. Tente de novo, por favor."},
      {"Invalid Twitch username.", "Usuário do Twitch inválido."},
      {"Authentication failed. Invalid username and/or token.",
       "Falha na autenticação. Usuário e/ou token inválidos."},
      {"Try Again", "Tentar de Novo"},
      {"Cancel", "Cancelar"},
      {"Connected to channel", "Conectado ao canal"},
      {"Quorvath is connected to your Twitch Channel!", "O Quorvath está conectado ao seu canal do Twitch!"},
      {"Login successful!", "Login feito!"},
      {"Logout", "Desconectar"},
      // Twitch overlay and scoreboard
      {"Twitch - Processing", "Twitch - Processando"},
      {"Getting a solution from viewer", "Recebendo a solução do espectador"},
      {"The solution will be executed shortly", "A solução será executada em breve"},
      {"Streamer -vs.-\nViewers", "Streamer -vs.-\nEspectadores"},
      {"Stage", "Fase"},
      {"Overall", "Geral"},
      // Kept though no screen asks for them.
      {"Graphics", "Gráficos"},
      {"Credits", "Créditos"},

      {"solution_statusbar_text", "Repetindo os movimentos de XYZ"},
      {"light", "luz"},
  };

  // The same 95 addresses as in the EnGRiSh table, eight on floor 1-1, six on 5-3 and nine on the
  // others. The map sorts by text and not by number, so a tenth stage "1-2-10" would come before
  // "1-2-2" when walking through it; with single digits the two orders agree. A missing address
  // gives no error here, so compare the lists after adding a stage.
  t.stagenames = {
      // Masmorras A
      {"1-1-1", "Primeiros Passos"},
      {"1-1-2", "Brilho"},
      {"1-1-3", "Cerâmica Pesada"},
      {"1-1-4", "Segure o Portão"},
      {"1-1-5", "A Sala da Alavanca"},
      {"1-1-6", "Cuidado com o Chão"},
      {"1-1-7", "Chave e Fechadura"},
      {"1-1-8", "O Caminho Para Baixo"},
      // Masmorras B
      {"1-2-1", "Pedras Úmidas"},
      {"1-2-2", "Correntes Velhas"},
      {"1-2-3", "Luz de Tocha"},
      {"1-2-4", "A Cela Comprida"},
      {"1-2-5", "Paredes que Pingam"},
      {"1-2-6", "Barras de Ferro"},
      {"1-2-7", "Ronda da Guarda"},
      {"1-2-8", "As Celas Fundas"},
      {"1-2-9", "A Grande Fuga"},
      // Fábrica A
      {"2-1-1", "Bater o Ponto"},
      {"2-1-2", "Zumbido da Esteira"},
      {"2-1-3", "Dentes e Rodas"},
      {"2-1-4", "Saídas de Vapor"},
      {"2-1-5", "A Caldeira"},
      {"2-1-6", "Linha de Montagem"},
      {"2-1-7", "Hora Extra"},
      {"2-1-8", "Fila de Pistões"},
      {"2-1-9", "O Portão da Fornalha"},
      // Fábrica B
      {"2-2-1", "Graxa e Fuligem"},
      {"2-2-2", "Engrenagens"},
      {"2-2-3", "Metal Quente"},
      {"2-2-4", "Cruzamento"},
      {"2-2-5", "Válvula de Pressão"},
      {"2-2-6", "A Fundição"},
      {"2-2-7", "Chaminé"},
      {"2-2-8", "Turno da Noite"},
      {"2-2-9", "Derretimento"},
      // Armazém A
      {"3-1-1", "Doca de Carga"},
      {"3-1-2", "Caixas Empilhadas"},
      {"3-1-3", "Corredores de Pó"},
      {"3-1-4", "Prateleira de Cima"},
      {"3-1-5", "Fita de Embalar"},
      {"3-1-6", "Inventário"},
      {"3-1-7", "Faixa da Empilhadeira"},
      {"3-1-8", "Pacotes Perdidos"},
      {"3-1-9", "O Quarto dos Fundos"},
      // Armazém B
      {"3-2-1", "Labirinto de Papelão"},
      {"3-2-2", "Carga Pesada"},
      {"3-2-3", "Lençóis de Poeira"},
      {"3-2-4", "Torres de Paletes"},
      {"3-2-5", "Etiquetas de Envio"},
      {"3-2-6", "Câmara Fria"},
      {"3-2-7", "Estoque Cheio"},
      {"3-2-8", "O Salão de Triagem"},
      {"3-2-9", "Última Entrega"},
      // Biblioteca A
      {"4-1-1", "Silêncio, Por Favor"},
      {"4-1-2", "Manchas de Tinta"},
      {"4-1-3", "Cera de Vela"},
      {"4-1-4", "Tomos Empoeirados"},
      {"4-1-5", "A Sala de Leitura"},
      {"4-1-6", "Pergaminhos"},
      {"4-1-7", "Devolução Atrasada"},
      {"4-1-8", "Notas na Margem"},
      {"4-1-9", "A Estante Trancada"},
      // Biblioteca B
      {"4-2-1", "Traças"},
      {"4-2-2", "Pena e Tinteiro"},
      {"4-2-3", "Estantes que Sussurram"},
      {"4-2-4", "Fichas de Índice"},
      {"4-2-5", "Pavio Aceso"},
      {"4-2-6", "A Sala dos Mapas"},
      {"4-2-7", "Capítulo Proibido"},
      {"4-2-8", "Última Página"},
      {"4-2-9", "O Cofre do Arquivo"},
      // Câmaras A
      {"5-1-1", "Salão de Veludo"},
      {"5-1-2", "Reflexos Gêmeos"},
      {"5-1-3", "Molduras Douradas"},
      {"5-1-4", "A Ala dos Hóspedes"},
      {"5-1-5", "O Lustre"},
      {"5-1-6", "Salão dos Ecos"},
      {"5-1-7", "Cortinas Carmim"},
      {"5-1-8", "A Sala de Estar"},
      {"5-1-9", "Portas de Prata"},
      // Câmaras B
      {"5-2-1", "A Longa Galeria"},
      {"5-2-2", "Olhos do Retrato"},
      {"5-2-3", "Labirinto de Espelhos"},
      {"5-2-4", "Corda de Veludo"},
      {"5-2-5", "Estudo de Feitiços"},
      {"5-2-6", "Salão dos Espelhos"},
      {"5-2-7", "O Armário de Vexlin"},
      {"5-2-8", "Antecâmara"},
      {"5-2-9", "A Porta Selada"},
      // Câmaras C: o alto da torre.
      {"5-3-1", "A Escada em Espiral"},
      {"5-3-2", "O Cabideiro"},
      {"5-3-3", "O Salão do Trono"},
      {"5-3-4", "Janela da Tempestade"},
      {"5-3-5", "A Última Porta"},
      {"5-3-6", "Enfim, Vexlin"},
  };

  // Five pages built from eight literals: the first three pages are split over two source lines
  // and joined by the compiler, which adds no space of its own. "chapéus " therefore ends in a
  // space before "do vale.". The #s marks enclose "Suba!" as a pair, and the capital S after the
  // first one belongs to the word. Accented letters take two bytes in UTF-8, so a string's size()
  // says more than its letter count: "chapéu" has six letters and seven bytes.
  t.intro = {
      "Tim era aprendiz de chapeleiro. Morava ao pé de uma torre de cinco mundos e fazia os melhores chapéus "
      "do vale.",
      "Numa noite de tempestade, o feiticeiro _Vexlin_ roubou o chapéu mágico de Tim, levou-o ao topo e o "
      "amaldiçoou: cada passo lhe custa vida.",
      "As gemas devolvem a vida. Jarros, alavancas, portões e alçapões estão no caminho. Pense antes de cada "
      "passo!",
      "As Masmorras, a Fábrica, o Armazém, a Biblioteca e as Câmaras estão entre Tim e seu chapéu.",
      "Então suba, Tim. O chapéu espera por você. #sSuba!#s",
  };

  // Eight messages in the same order as the EnGRiSh ones. The command letters w, a, s, d, u, l, r
  // and c are not translated, nor is the §_§ prefix. The word to type for light is: "luz" is also
  // the value of "light" in texts, and the two have to agree. Each message has TICKER_WIDTH, 200
  // virtual pixels, to fit in.
  t.twitchmessages = {
      "Tentativas nesta fase: ",
      "Mova no chat com w, a, s e d",
      "Linha que começa com §_§ usa u, d, l e r",
      "Os monstros andam após cada passo",
      "Digite c para trocar de herói",
      "Escuro demais? Digite luz no chat",
      "Cada passo custa vida. Gemas a devolvem",
      "O streamer pode escolher uma solução",
  };

  // The panning tutorial and the checkpoint flag's, on desktops and on phones.
  t.conversations = {
      {"hero_greeting",
       ConversationLines{
           "Ora, ora! Alguém novo na escada.",
           ConversationAction::jumpnpc,
           "Também sou herói. Velho, e nunca passei deste andar.",
           "Os mortos andam aqui embaixo. Devagar, mas andam.",
           "Fiz uma cançãozinha sobre eles. Escute.",
           "Um passo, dois passos, o morto fica ali,",
           "três passos, ele anda, arrastando por aí.",
           "Os braços ele ergue antes de avançar:",
           "não pare ao seu lado, ou vai se machucar.",
           "Do lado é perigo, em cima ou embaixo,",
           "mas na diagonal ele fica cabisbaixo.",
           "Conte até três, menino, até três,",
           "ou fica aqui comigo de uma vez.",
           "Vá em frente. Eu arrumo a sala para você.",
       }},
      {"kim_ring",
       ConversationLines{
           "Cuidado onde pisa, novato! Sou a Kim, engenheira da linha.",
           "Eu mantenho estes portais funcionando. São três, num anel só.",
           ConversationAction::jumpnpc,
           "Cada um manda você ao próximo, e o último ao primeiro.",
           "O próximo vai coluna por coluna, a partir da esquerda,",
           "e de cima para baixo em cada coluna. Não é como se lê!",
           "Um portal só envia quando a plataforma seguinte está livre.",
           "Então um jarro numa plataforma desliga o portal de antes.",
           "E a linha só anda para a frente: termine tudo antes de ir.",
           "Bom, de volta ao trabalho. Eu reinicio o andar para você.",
       }},
  };

  // The ids, ranges and seconds match the EnGRiSh table, because only the words differ between
  // languages; a change to a sprite sheet's columns has to reach both. The helper tutorial()
  // leaves activation, static frames and achievement at their defaults, so these records open
  // without a conversation before them and award nothing. In "2-1-3" the three ranges cover
  // columns 1 to 8 without a gap, the last one with two frames: 1.2 s a pass against 1.8 s for the
  // others.
  t.tutorials = {
      {"pan", tutorial("Olhando em Volta", 8,
                       {{"Arraste o tabuleiro com o ponteiro para ver o resto da fase.", "1-4", 0.4},
                        {"O analógico direito também move a vista.", "5-6", 0.5},
                        {"Aperte - para afastar e = para aproximar de novo.", "7-8", 0.8},
                        {"Aperte tab para a vista voltar ao Tim.", 1, {}}})},
      {"2-1-3", tutorial("A Bandeira", 8,
                         {{"Aperte f para fincar a bandeira onde o Tim está.", "1-3", 0.6},
                          {"Depois de uma queda, a fase recomeça da bandeira.", "4-6", 0.6},
                          {"Aperte f sobre a bandeira para pegá-la de volta.", "7-8", 0.6}})},
  };

  // These pages name touch gestures, so a change to a control may need new wording here, in
  // tutorials above and in both maps of the EnGRiSh table. The flag's middle page is the same as
  // on desktop, since it speaks of the fall and not of a control.
  t.tutorialsmobile = {
      {"pan", tutorial("Olhando em Volta", 8,
                       {{"Arraste o dedo pelo tabuleiro para ver o resto da fase.", "1-4", 0.4},
                        {"Toque no Tim para a vista voltar a ele.", "5-8", 0.5}})},
      {"2-1-3", tutorial("A Bandeira", 8,
                         {{"Segure o Tim por meio segundo para fincar a bandeira.", "1-3", 0.6},
                          {"Depois de uma queda, a fase recomeça da bandeira.", "4-6", 0.6},
                          {"Segure o Tim sobre a bandeira para pegá-la de volta.", "7-8", 0.6}})},
  };

  // One string is one page, and \n breaks a line inside it. A page may take eight lines, counting
  // those added by wrapping at 120: the longest here by its own breaks, "_Feito Com_", has five.
  // Lines start 30 above the centre and advance 12, so an eighth would stand 54 below it. The
  // doubled \n on the last page leaves an empty line before "_Fim_".
  t.credits = {
      "_Quorvath_",
      "_Feito por_\na equipe Quorvath",
      "_Design do Jogo_\na equipe Quorvath",
      "_Programação_\na equipe Quorvath",
      "_Desenhos e Animação_\na equipe Quorvath",
      "_Música_\na equipe Quorvath",
      "_Efeitos Sonoros_\na equipe Quorvath",
      "_Fases e Enigmas_\na equipe Quorvath",
      "_História e Textos_\na equipe Quorvath",
      "_Texto em Português_\na equipe Quorvath",
      "_Texto em EnGRiSh_\na equipe Quorvath",
      "_Testes_\na equipe Quorvath\ne os amigos que\nsubiram cada andar",
      "_Feito Com_\nnossos próprios\ngeradores de desenhos,\nsons, música, fonte\ne fases",
      "_Janela e Controles_\nSDL2",
      "_Desenho_\nOpenGL\nlibepoxy",
      "_Som e Música_\nOpenAL Soft\nOgg Vorbis",
      "_Imagens_\nstb",
      "_Mapas das Fases_\nTiled\npugixml\nzlib",
      "_Twitch_\nlibcurl\nOpenSSL\nnlohmann-json",
      "_Agradecimentos_\na todos que\ntransmitiram, assistiram\ne enviaram soluções",
      "_Obrigado_\npor subir\na torre",
      "A maldição acabou.\n\n_Fim_",
  };
  // After this return the table becomes const in ptBr(), so whatever has to be in it must be set
  // before this point.
  return t;
}

} // namespace

// Callers share the one const table. Its maps have to be read with find() or at(), as operator[]
// may insert and does not compile on a const map. Their std::less<> ordering lets find() take a
// string_view or a literal without making a std::string first.
const StringTable& ptBr() {
  // This static is separate from the one in engrishUs(), so each language is built only when it is
  // first asked for. Should build() throw, for example when memory runs out, the table counts as
  // not yet built and the next call tries again.
  static const StringTable table = build();
  return table;
}

} // namespace localization
