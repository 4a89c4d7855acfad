// Page "关于软件": the logo, what the tool is for, the version, the maker's
// lines, the program folder in use, and the interface's language: the one
// installed; another choice takes effect at the next start.
#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QWidget;

class AboutPage : public QObject {
    Q_OBJECT
  public:
    explicit AboutPage(QWidget* page, QObject* parent = nullptr);

  private:
    void languageChosen(int index);

    QComboBox* cboLanguage{};
    QString m_language; // installed, or chosen since for the next start
};
