// The language of the interface: the Chinese texts are the source; an
// English translation is built from translations/. Set up once, before the
// window is built, by the program, its tests and any code embedding it,
// and by kt9100ctl, which speaks the language the window would.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// "zh", "en", or empty for the system's (Chinese under a Chinese or an
// unnamed locale, English under any other). Loads Qt's own translation of
// its dialogs and buttons and the tool's; a language set up before is
// replaced. False when a translation that belongs to the language could
// not be found: the texts not found stay Chinese.
bool installLanguage(const QString& lang);

// What installLanguage("") takes under the system locale `locale`: "zh"
// under a Chinese or an unnamed (C) locale, "en" under any other.
QString languageForLocale(const QLocale& locale);

// One more translation of the tool's (translations/NAME.qm) beside the
// language's own, until the next installLanguage(): kt9100ctl's own texts,
// whose source is English, in Chinese. False when it is not found.
bool addTranslation(const QString& name);

// The language installLanguage() set up last ("zh" or "en"), "zh" before.
QString installedLanguage();

// What installLanguage() takes, for the command line and the choice on the
// about page.
const QStringList& supportedLanguages();

// The language chosen on the about page, kept in the program folder
// (language.set); empty when none was chosen or the file holds no language.
QString rememberedLanguage();
// False, with `error` saying why, when the choice could not be kept.
bool rememberLanguage(const QString& lang, QString* error);
// Where the choice is kept, for messages about it.
QString languageFile();
