/*
 * Loads one translation file at a time and installs it application-wide, with a lookup that falls
 * back to context-free messages. The list holds exactly the installed translators and owns them,
 * since they have no parent.
 */
#include "CTranslations.h"

#include <QCoreApplication>
#include <QDebug>

QString CPoTranslator::translate(const char *context, const char *sourceText, const char *disambiguation,
                                 int n) const
{
    // The caller's own context is tried first, so a text specific to it wins over a context-free
    // one.
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (text.isEmpty())
        text = QTranslator::translate(nullptr, sourceText, disambiguation, n);
    return text;
}

CTranslations::~CTranslations()
{
    removeTranslation();
}

void CTranslations::LoadTranslation(const QString &prefix, const QString &directory, const QString &locale)
{
    removeTranslation();
    auto *translator = new CPoTranslator;
    const QString fileName = prefix.isEmpty() ? locale : prefix + QLatin1Char('_') + locale;
    if (translator->load(fileName, directory)) {
        QCoreApplication::installTranslator(translator);
        m_translators.append(translator);
    } else {
        qWarning().noquote() << "Translation" << fileName << "not loaded from" << directory;
        // It was neither installed nor listed, so nothing else would delete it.
        delete translator;
    }
}

void CTranslations::removeTranslation()
{
    for (QTranslator *translator : std::as_const(m_translators)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    m_translators.clear();
}
