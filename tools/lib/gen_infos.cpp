// The info pages INFOS\PROGRAM, MANUAL and CREDITS in English (0) and German
// (1). Each file: three colours (decimal 0x00RRGGBB), then text lines in
// sub-pages of eight, each line an alignment character, a style or colour
// character ("1".."3" a colour above, "5" style 5, else style 4), one blank
// and the text in the 58 glyphs of the menu fonts.
#include <string>
#include <string_view>
#include <vector>

#include "platform/checked.h"
#include "tools/lib/datagen.h"
#include "tools/lib/gen_infos.h"

namespace tools {
namespace {

// Gold titles, light blue notes, pale green keys.
constexpr std::string_view kColours[] = {"16764000", "8442111", "9502608"};

// One sub-page: a title and seven lines. "" is an empty line; the PROGRAM
// page's fourth line is left empty for the version the page puts there.
struct SubPage {
  std::string_view title;
  // InfoFile pads a shorter list with empty lines and drops entries past the seventh without a
  // message, so a sub-page takes eight lines of the file whatever its length. The views point at
  // string literals, which live as long as the program.
  std::vector<std::string_view> lines;  // up to seven; a leading "@" marks a key line
};

// The texts are UTF-8 here; the files hold Windows-1252 (the letters used
// lie in U+0020..U+00FF).
std::string ToCp1252(std::string_view utf8) {
  // Walks the UTF-8 bytes and writes one byte per character. "Ü" is C3 9C in UTF-8: the lead byte
  // gives 3 << 6 = 0xC0, the second byte adds 0x1C, and the result 0xDC is the letter's
  // Windows-1252 byte.
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // ASCII is the same in both encodings, so the marks, digits and blanks that Line puts in front
    // of the text pass through unchanged.
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // The lead byte holds the upper five bits and the next byte the lower six. The ++i uses up
      // the second byte here, so the loop does not meet it again as a character of its own.
      const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
      // From A0 to FF the code point equals the Windows-1252 byte. From 80 to 9F the two differ,
      // so those code points are refused rather than written as a different character.
      if (cp < 0xA0 || cp > 0xFF) throw platform::GameError("info text: no Windows-1252 byte for " + std::string(utf8));
      out += static_cast<char>(cp);
    } else {
      // Reached by lead bytes of three and four byte characters, by stray continuation bytes and
      // by a lead byte that ends the text. A typographic dash or a euro sign in the tables
      // therefore stops the build here.
      throw platform::GameError("info text: no Windows-1252 byte for " + std::string(utf8));
    }
  }
  return out;
}

// Builds one line of the file from a table entry: "F9" with style '4' gives "-4 F9", "@F9" gives
// "-3 F9" and "" gives "-4 ". The "@" is a mark for this function and does not reach the file.
std::string Line(std::string_view text, char style) {
  // This test has to come first, because front() on an empty view is undefined. The prefix is
  // still written, so an empty line keeps the same three leading characters as a full one.
  if (text.empty()) return "-4 ";
  // A key line takes style 3, the third entry of kColours, whatever style the caller passed.
  if (text.front() == '@') return std::string("-3 ") + std::string(text.substr(1));
  return std::string("-") + style + " " + std::string(text);
}

// Returns the whole file: three colour lines, then eight lines for each sub-page. The program
// pages with two sub-pages come to 3 + 2 * 8 = 19 lines, the manual with ten to 83 and the credits
// with three to 27. A reader can thus find a sub-page by counting lines.
std::string InfoFile(const std::vector<SubPage>& pages) {
  std::string out;
  // The conversion runs on the finished line, so a character that can't be stored raises an error
  // that quotes that line with its style prefix.
  auto add = [&out](const std::string& line) { out += ToCp1252(line) + "\r\n"; };
  // The colours go out bare, without the prefix that Line adds. Their order matters, since the
  // styles 1 to 3 refer to them by position.
  for (const auto c : kColours) add(std::string(c));
  for (const auto& page : pages) {
    add(Line(page.title, '1'));
    // The index runs to seven rather than to the size of the list. This keeps the next title on an
    // eight-line boundary even when a sub-page has fewer lines.
    for (std::size_t i = 0; i < 7; ++i) add(Line(i < page.lines.size() ? page.lines[i] : "", '4'));
  }
  return out;
}

// ---- PROGRAM ----
const std::vector<SubPage> kProgramEn{
    {"QUENTARA", {"A 3D SLOT MACHINE GAME", "FOR ONE PLAYER", "", "TWO MACHINES TO PLAY:", "CROWN JEWELS, A LEVER MACHINE,",
                  "AND COMET, A DISC MACHINE.", "@FREE PLAY - NO REAL MONEY"}},
    {"THE PROGRAM", {"ENGLISH AND GERMAN TEXTS", "FULL SCREEN OR A WINDOW", "", "THE SETTINGS ARE SAVED",
                     "WHEN THE PROGRAM ENDS. EACH", "MACHINE KEEPS ITS CREDIT, LAMPS,", "CAMERA AND HISCORE."}},
};
// An umlaut takes two bytes in this source and one in the file. When fitting a line to the page,
// count letters, not bytes: "FÜR" is four bytes here and three glyphs on the screen.
const std::vector<SubPage> kProgramDe{
    {"QUENTARA", {"EIN 3D-SPIELAUTOMATENSPIEL", "FÜR EINEN SPIELER", "", "ZWEI AUTOMATEN:",
                  "CROWN JEWELS, EIN HEBELAUTOMAT,", "UND COMET, EIN SCHEIBENAUTOMAT.", "@FREIES SPIEL - KEIN ECHTES GELD"}},
    {"DAS PROGRAMM", {"DEUTSCHE UND ENGLISCHE TEXTE", "VOLLBILD ODER FENSTER", "", "DIE EINSTELLUNGEN WERDEN",
                      "BEIM BEENDEN GESPEICHERT. JEDER", "AUTOMAT BEHÄLT GUTHABEN, LAMPEN,", "KAMERA UND REKORD."}},
};

// ---- MANUAL ----
const std::vector<SubPage> kManualEn{
    {"THE MENUS", {"POINT AT A LINE AND CLICK IT.", "ON A SETTING THE LEFT BUTTON", "STEPS BACK, THE RIGHT ONE ON.",
                   "ESC: BACK TO THE MAIN MENU,", "ON THE MAIN MENU: QUIT?", "",
                   "@SHIFT+I: FRAMES PER SECOND"}},
    {"SETUP", {"GRAPHICS: RESOLUTION, GAMMA,", "FONT, DETAIL, TEXTURES AND", "EDGE SMOOTHING. THEY TAKE",
               "EFFECT WHEN YOU LEAVE THE PAGE", "BY BACK - ESC KEEPS THE OLD.", "SOUND: EFFECTS, MUSIC, VOLUME.",
               "SYSTEM: LANGUAGE AND HINTS."}},
    {"THE LEVER MACHINE", {"@F1-F5: THROW COINS IN", "@RETURN / CLICK COIN: BET", "@SPACE / CLICK LEVER: START",
                           "AFTER A GAME CLICK THE BUTTONS", "BELOW THE REELS TO HOLD THEM", "FOR THE NEXT GAME.",
                           "@F12 / CASH-OUT BUTTON: PAY OUT"}},
    {"NUDGES, RISK, JACKPOT", {"WITH NUDGES OFFERED, CLICK THE", "ARROWS OF A REEL TO MOVE IT", "ONE STEP UP OR DOWN.",
                               "A WIN ON THE RISK LADDER: SPACE", "RISKS IT - ONE STEP UP OR LOST.",
                               "THE JACKPOT GROWS WITH EVERY", "GAME UNTIL THE REELS HIT IT."}},
    {"POINTS MODE", {"A LEVER MACHINE IN POINTS MODE", "TAKES NO COINS: THE BETS AND", "WINS ARE ONLY COUNTED IN THE",
                     "STATISTICS LINES.", "IN MONEY MODE THE BET LEVELS", "RUN FROM 10 CENTS TO $5 AND THE",
                     "LED DISPLAYS SHOW THE CREDIT."}},
    {"THE DISC MACHINE", {"@F1-F5: THROW COINS IN", "A GAME STARTS BY ITSELF WHILE", "THE CREDIT COVERS ITS COST.",
                          "@SPACE / LIT BUTTON: STOP A DISC", "THE MACHINE MAY STOP THE LEFT",
                          "DISC ITSELF - ITS BUTTON THEN", "RESTARTS IT ONCE."}},
    {"LAMPS AND SPECIAL GAMES", {"LIGHT RUN: A LIGHT RUNS OVER", "THE PRIZES, SPACE STOPS IT.",
                                 "SPECIAL GAMES PAY A FIXED WIN", "FOR EVERY WINNING GAME.",
                                 "SERIES LAMPS LIGHT UP WITH THE", "SYMBOLS - A FULL SERIES PAYS.",
                                 "WINS MAY GO ON THE RISK LADDER."}},
    {"CAMERA AND CASH-OUT", {"@CURSOR KEYS: TURN THE CAMERA", "@PAGE UP / DOWN, WHEEL: ZOOM", "@F9: BACK TO THE FIRST VIEW",
                             "@F12: PAY THE CREDIT OUT", "@ESC: LEAVE FOR THE MACHINES", "THE MACHINE KEEPS ITS CREDIT",
                             "FOR YOUR NEXT VISIT."}},
    {"LIKELIHOOD, SIMULATION", {"LIKELIHOOD: CLICK THE DISCS TO", "SET A WIN - THE MACHINE SPINS",
                                "UNTIL IT COMES UP, TEN RUNS.", "SIMULATION: THE DISC MACHINE",
                                "PLAYS 1000 GAMES BY ITSELF AND", "COUNTS THE MONEY WON OR LOST.", ""}},
    {"THE COMPETITION", {"A DISC MACHINE STARTS WITH 25", "GAMES OF CREDIT AND TAKES NO", "COINS. WIN POINTS - F12 OR AN",
                         "EMPTY CREDIT ENDS IT.", "A NEW BEST SCORE IS KEPT AS THE", "MACHINE HISCORE.",
                         "@SPACE: START AFTER THE RULES"}},
};
// Holds the same ten topics as kManualEn in the same order. Nothing compares the two tables, so a
// sub-page added to one language has to be added to the other by hand.
const std::vector<SubPage> kManualDe{
    {"DIE MENÜS", {"ZEIGEN SIE AUF EINE ZEILE UND", "KLICKEN SIE SIE AN. BEI EINER",
                     "EINSTELLUNG GEHT DIE LINKE TASTE", "ZURÜCK, DIE RECHTE WEITER.",
                     "ESC: ZURÜCK ZUM HAUPTMENÜ,", "IM HAUPTMENÜ: BEENDEN?", "@SHIFT+I: BILDER PRO SEKUNDE"}},
    {"EINSTELLUNGEN", {"GRAFIK: AUFLÖSUNG, GAMMA, SCHRIFT,", "DETAIL, TEXTUREN, KANTEN.",
                       "SIE WIRKEN BEIM VERLASSEN DER", "SEITE MIT ZURÜCK - ESC BEHÄLT",
                       "DIE ALTEN WERTE.", "SOUND: EFFEKTE, MUSIK, LAUTSTÄRKE.", "SYSTEM: SPRACHE UND HINWEISE."}},
    {"DER HEBELAUTOMAT", {"@F1-F5: GELD EINWERFEN", "@RETURN / MÜNZE: EINSATZ", "@SPACE / HEBEL: SPIEL STARTEN",
                          "NACH EINEM SPIEL HALTEN DIE", "TASTEN UNTER DEN WALZEN DIESE",
                          "FÜR DAS NÄCHSTE SPIEL FEST.", "@F12 / AUSZAHLTASTE: AUSZAHLEN"}},
    {"NACHSTARTS, RISIKO", {"BEI NACHSTARTS DIE PFEILE EINER", "WALZE ANKLICKEN: SIE DREHT SICH",
                            "UM EIN FELD WEITER.", "GEWINN AUF DER RISIKOLEITER:",
                            "SPACE RISKIERT IHN - STUFE HÖHER", "ODER VERLOREN. DER JACKPOT",
                            "WÄCHST, BIS ER GETROFFEN WIRD."}},
    {"PUNKTESPIEL", {"EIN HEBELAUTOMAT IM PUNKTESPIEL", "NIMMT KEIN GELD: EINSATZ UND",
                     "GEWINN ZÄHLEN NUR IN DEN", "STATISTIKZEILEN.", "IM GELDSPIEL REICHT DER EINSATZ",
                     "VON 10 CENT BIS $5, DIE ANZEIGEN", "ZEIGEN DAS GUTHABEN."}},
    {"DER SCHEIBENAUTOMAT", {"@F1-F5: GELD EINWERFEN", "EIN SPIEL STARTET VON SELBST,",
                             "SOLANGE DAS GUTHABEN REICHT.", "@SPACE / TASTE: SCHEIBE STOPPEN",
                             "STOPPT DER AUTOMAT DIE LINKE", "SCHEIBE SELBST, STARTET IHRE",
                             "TASTE SIE EINMAL NEU."}},
    {"LAMPEN, SONDERSPIELE", {"LICHTLAUF: EIN LICHT LÄUFT", "ÜBER DIE PREISE, SPACE HÄLT ES.",
                              "SONDERSPIELE ZAHLEN FESTE", "GEWINNE IN JEDEM GEWINNSPIEL.",
                              "SERIENLAMPEN LEUCHTEN MIT IHREN", "SYMBOLEN - EINE VOLLE SERIE",
                              "ZAHLT. GEWINNE GEHEN AUFS RISIKO."}},
    {"KAMERA, AUSZAHLEN", {"@CURSORTASTEN: KAMERA DREHEN", "@BILD HOCH / RUNTER, RAD: ZOOM",
                           "@F9: ZUR ERSTEN ANSICHT", "@F12: GUTHABEN AUSZAHLEN", "@ESC: ZURÜCK ZU DEN AUTOMATEN",
                           "DER AUTOMAT BEHÄLT DAS GUTHABEN", "FÜR DEN NÄCHSTEN BESUCH."}},
    {"WAHRSCHEINLICHKEIT", {"SCHEIBEN ANKLICKEN, UM EINEN", "GEWINN EINZUSTELLEN - DER",
                            "AUTOMAT DREHT, BIS ER KOMMT,", "ZEHN DURCHLÄUFE.", "SIMULATION: DER AUTOMAT SPIELT",
                            "1000 SPIELE ALLEIN UND ZÄHLT", "GEWINN ODER VERLUST."}},
    {"DER WETTBEWERB", {"EIN SCHEIBENAUTOMAT BEGINNT MIT", "GUTHABEN FÜR 25 SPIELE, OHNE",
                        "EINWURF. PUNKTE SAMMELN - F12", "ODER LEERES GUTHABEN BEENDET.",
                        "EIN NEUER BESTWERT WIRD DER", "REKORD DES AUTOMATEN.", "@SPACE: START NACH DEN REGELN"}},
};

// ---- CREDITS ----
const std::vector<SubPage> kCreditsEn{
    {"QUENTARA", {"PROGRAM, 3D ENGINE, MACHINES,", "PICTURES, SOUNDS AND MUSIC:", "THE QUENTARA TEAM", "",
                  "ALL PICTURES, MESHES, SOUNDS", "AND TRACKS ARE MADE BY THE", "PROGRAM TOOLS FROM SOURCE."}},
    {"LIBRARIES", {"@SDL2 - ZLIB LICENSE", "@OPENAL SOFT - LGPL 2.1", "@LIBOGG, LIBVORBIS - BSD (XIPH)",
                   "@STB_IMAGE - PUBLIC DOMAIN / MIT", "@FREETYPE - FREETYPE LICENSE",
                   "@DEJAVU FONTS - BITSTREAM VERA", "@OPENGL 2.1 - THE GRAPHICS API"}},
    {"LICENSE NOTICES", {"PORTIONS OF THIS SOFTWARE ARE", "COPYRIGHT (C) THE FREETYPE", "PROJECT (WWW.FREETYPE.ORG).",
                         "ALL RIGHTS RESERVED.", "OPENAL SOFT IS FREE SOFTWARE", "UNDER THE GNU LGPL, VERSION 2",
                         "OR LATER, LINKED DYNAMICALLY."}},
};
// The first four lines of the licence notice stay in English in both languages, because they quote
// the notice itself. The lines after them are translated.
const std::vector<SubPage> kCreditsDe{
    {"QUENTARA", {"PROGRAMM, 3D-ENGINE, AUTOMATEN,", "BILDER, GERÄUSCHE UND MUSIK:", "DAS QUENTARA-TEAM", "",
                  "ALLE BILDER, MODELLE, KLÄNGE", "UND STÜCKE ERZEUGEN DIE", "PROGRAMMWERKZEUGE AUS QUELLEN."}},
    {"BIBLIOTHEKEN", {"@SDL2 - ZLIB-LIZENZ", "@OPENAL SOFT - LGPL 2.1", "@LIBOGG, LIBVORBIS - BSD (XIPH)",
                      "@STB_IMAGE - GEMEINFREI / MIT", "@FREETYPE - FREETYPE-LIZENZ",
                      "@DEJAVU-SCHRIFTEN - BITSTREAM VERA", "@OPENGL 2.1 - DIE GRAFIK-API"}},
    {"LIZENZHINWEISE", {"PORTIONS OF THIS SOFTWARE ARE", "COPYRIGHT (C) THE FREETYPE", "PROJECT (WWW.FREETYPE.ORG).",
                        "ALL RIGHTS RESERVED.", "OPENAL SOFT IST FREIE SOFTWARE", "UNTER DER GNU LGPL, VERSION 2",
                        "ODER SPÄTER, DYNAMISCH GELINKT."}},
};

}  // namespace

// Writes six files in all. InfoFile turns a table into text and ctx.Write stores it, and a text
// that can't be converted ends the build with an exception before its file is written.
void BuildInfos(const BuildContext& ctx) {
  // Pairs a file name with its table; the last digit is the language, 0 for English and 1 for
  // German. The pointers avoid copying the tables, which exist for the whole run.
  const std::pair<std::string_view, const std::vector<SubPage>*> files[] = {
      {"PROGRAM0", &kProgramEn}, {"PROGRAM1", &kProgramDe}, {"MANUAL0", &kManualEn},
      {"MANUAL1", &kManualDe},   {"CREDITS0", &kCreditsEn}, {"CREDITS1", &kCreditsDe}};
  // "MANUAL1" becomes INFOS\MANUAL1.TXT. A further page needs its two tables and two entries in
  // the list above, and this loop stays as it is.
  for (const auto& [name, pages] : files) ctx.Write("INFOS\\" + std::string(name) + ".TXT", InfoFile(*pages));
  ctx.Log("info pages");
}

}  // namespace tools
