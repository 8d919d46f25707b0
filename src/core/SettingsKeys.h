/*
 * Fixes the spelling of the names under which settings are stored, so that code reading a value
 * and code writing it agree. The strings are part of the file format: a changed one no longer
 * finds what existing files hold under the old name, while the C++ identifiers can be renamed
 * freely. Being inline constexpr, each constant is one object shared by all files that include it.
 */
#pragma once

#include <QLatin1String>

// Every section and key of the three settings files.
namespace SettingsKeys {

// Focarix.set, beside the tables
inline constexpr QLatin1String Setari("SETARI");
inline constexpr QLatin1String Uat("UAT");
inline constexpr QLatin1String Primaria("PRIMARIA");
inline constexpr QLatin1String Sirues("SIRUES");
inline constexpr QLatin1String Judet("JUDET");
inline constexpr QLatin1String CodJud("CODJUD");
inline constexpr QLatin1String Primar("PRIMAR");
inline constexpr QLatin1String Viceprimar("VICEPRIMAR");
inline constexpr QLatin1String Contabil("CONTABIL");
inline constexpr QLatin1String Intocmit("INTOCMIT");
inline constexpr QLatin1String Director("DIRECTOR");
inline constexpr QLatin1String TipLoc("TIPLOC");
inline constexpr QLatin1String LimPrefix("Lim"); // Lim1 … Lim11
inline constexpr QLatin1String CuPrefix("Cu");   // Cu1 … Cu11
// The numbering in the files starts at 1, so a loop over the rows runs from 1 to this value
// inclusive: row 11 is "Lim11" and "Cu11", and there is no "Lim0".
inline constexpr int AidTableRows = 11;
inline constexpr QLatin1String IndL("IndL");
inline constexpr QLatin1String IndG("IndG");
inline constexpr QLatin1String IndT("IndT");
inline constexpr QLatin1String IndE("IndE");
inline constexpr QLatin1String IndE2("IndE2");
inline constexpr QLatin1String CuOle("CuOLE");

inline constexpr QLatin1String Init("INIT");
inline constexpr QLatin1String Win("WIN");

inline constexpr QLatin1String Variabile("VARIABILE");
inline constexpr QLatin1String LunaLucru("LUNA_LUCRU");

inline constexpr QLatin1String Index("INDEX");
inline constexpr QLatin1String NrCrt("NRCRT");
inline constexpr QLatin1String NrOm("NROM");
inline constexpr QLatin1String IdLog("IDLOG");
inline constexpr QLatin1String NrCere("NR_CERE");
inline constexpr QLatin1String Actualizare("ACTUALIZARE");

// Local.set has a section of this name too. The two are separate, so the file asked decides which
// value comes back.
inline constexpr QLatin1String Const("CONST");
inline constexpr QLatin1String Lansat("Lansat");
inline constexpr QLatin1String LastPack("LASTPACK");
inline constexpr QLatin1String MemoPass("MEMOPASS");
inline constexpr QLatin1String PerStat("PERSTAT");
inline constexpr QLatin1String DataV("DATAV");
inline constexpr QLatin1String Siruta("SIRUTA");

inline constexpr QLatin1String Constante("CONSTANTE");
inline constexpr QLatin1String LunaI("LunaI");
inline constexpr QLatin1String AnulI("AnulI");
inline constexpr QLatin1String PerI("PerI");

inline constexpr QLatin1String DispCum("DISPCUM");
inline constexpr QLatin1String Perioada("PERIOADA");
inline constexpr QLatin1String DataP("DATAP");
inline constexpr QLatin1String Tribunal("TRIBUNAL");

// The keys here are data, which is why no constants for them follow.
inline constexpr QLatin1String CoduriP("CODURIP"); // one key per locality name

inline constexpr QLatin1String Server("SERVER");
inline constexpr QLatin1String Versiune("Versiune");

// Text rather than a number because it serves as a section name. The machine calls of Settings
// take only a key, since this is their section.
inline constexpr QLatin1String Product("92"); // the product number: a section here and in Sistem.set
inline constexpr QLatin1String Ver("VER");

// Local.set, section CONST
inline constexpr QLatin1String Em("EM");
inline constexpr QLatin1String Ps("PS");

// Sistem.set, section "92"
inline constexpr QLatin1String Cale("CALE");
inline constexpr QLatin1String CaleSalvari("CALESALVARI");
inline constexpr QLatin1String TelefonFax("Telefon_fax");
inline constexpr QLatin1String Mail("Mail");
inline constexpr QLatin1String SugestieNume("SugestieNume");
inline constexpr QLatin1String SugestieComuna("SugestieComuna");

// Focarix.set: encrypted backups. Only that they are on and how the key is
// derived; never the passphrase nor the key.
inline constexpr QLatin1String Criptare("CRIPTARE");
inline constexpr QLatin1String CriptareActiva("ACTIVA");
// What is stored about deriving the key must be read back unchanged: with other parameters the
// same passphrase gives a different key.
inline constexpr QLatin1String CriptareSare("SARE");
inline constexpr QLatin1String CriptareTreceri("TRECERI");
inline constexpr QLatin1String CriptareMemorie("MEMORIE");
inline constexpr QLatin1String CriptareVerificare("VERIFICARE");

// File names
inline constexpr QLatin1String DataSettingsFile("Focarix.set");
// A bare name; the folder is added by its user. This file belongs to the program folder, so it
// stays with the installation when the data folder moves to the network.
inline constexpr QLatin1String LocalSettingsFile("Local.set");
inline constexpr QLatin1String MachineSettingsFile("Sistem.set");

} // namespace SettingsKeys
