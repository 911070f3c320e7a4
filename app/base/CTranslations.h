#pragma once
// Installs the program's translation. Nothing is loaded at start-up: the interface shows its built-in
// Simplified Chinese texts until a translation is loaded.

#include <QList>
#include <QObject>
#include <QString>
#include <QTranslator>

// A translator that also finds a message stored without a context (as .po files keep them).
class CPoTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
};

class CTranslations : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CTranslations() override;

    // Replaces the installed translators with the one file "<prefix>_<locale>" ("<locale>" for an empty
    // prefix) found in the directory by Qt's usual suffix and search rules. A file that does not load leaves
    // no translator installed.
    void LoadTranslation(const QString &prefix, const QString &directory, const QString &locale);
    // Uninstalls and deletes every installed translator.
    void removeTranslation();

    int translatorCount() const { return m_translators.size(); }

private:
    QList<QTranslator *> m_translators;
};
