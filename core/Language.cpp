#include "core/Language.h"

#include "core/SettingsFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<QTranslator>>& installed() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

QString& current() {
    static QString lang = QStringLiteral("zh");
    return lang;
}

// The tool's translations: beside the executable in a build, in the
// package's data folder once installed (where an updated one may be put),
// else the one the program carries.
QStringList toolTranslationFolders() {
    const QString bin = QCoreApplication::applicationDirPath();
    return {bin + QStringLiteral("/translations"),
            QDir::cleanPath(bin + QStringLiteral("/../share/kt9100/translations")),
            QStringLiteral(":/translations")};
}

bool load(const QString& name, const QStringList& folders) {
    for (const QString& folder : folders) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(name, folder)) continue;
        QCoreApplication::installTranslator(translator.get());
        installed().push_back(std::move(translator));
        return true;
    }
    return false;
}

} // namespace

QString languageForLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C || locale.language() == QLocale::Chinese)
        return QStringLiteral("zh");
    return QStringLiteral("en");
}

bool installLanguage(const QString& lang) {
    const QString chosen = lang.isEmpty() ? languageForLocale(QLocale::system()) : lang;
    if (!supportedLanguages().contains(chosen)) return false;
    for (const auto& t : installed()) QCoreApplication::removeTranslator(t.get());
    installed().clear();
    current() = chosen;
    const QStringList qtFolder{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    if (chosen == QLatin1String("zh")) {
        // The source is Chinese: only Qt's own texts need translating.
        const bool base = load(QStringLiteral("qtbase_zh_CN"), qtFolder);
        load(QStringLiteral("qtserialport_zh_CN"), qtFolder);
        return base;
    }
    return load(QStringLiteral("kt9100_en"), toolTranslationFolders());
}

bool addTranslation(const QString& name) {
    return load(name, toolTranslationFolders());
}

QString installedLanguage() {
    return current();
}

const QStringList& supportedLanguages() {
    static const QStringList languages{QStringLiteral("zh"), QStringLiteral("en")};
    return languages;
}

QString rememberedLanguage() {
    QString error;
    const std::optional<QByteArray> content =
        settings::readRegularFile(languageFile(), settings::kRecordBytesRead, &error);
    if (!content) return {};
    const QString lang = QString::fromLatin1(content->trimmed());
    return supportedLanguages().contains(lang) ? lang : QString();
}

bool rememberLanguage(const QString& lang, QString* error) {
    return settings::replaceFile(languageFile(), lang.toLatin1() + "\r\n", error);
}

QString languageFile() {
    // Found, not prepared: kt9100ctl reads it without making the folder.
    return settings::findProgramFolder() + QStringLiteral("/language.set");
}
