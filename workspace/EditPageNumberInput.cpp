/*
 * Keeps a 0-based page and a total, and shows them as 1-based text such as "5/12". The owner sets
 * both through the setters, which redraw the text and emit nothing; only a page confirmed by key
 * is signalled, after it has been stored.
 */
#include "EditPageNumberInput.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

EditPageNumberInput::EditPageNumberInput(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d+(?:/+\\d+)?$")), this));
    updateDisplay();
}

void EditPageNumberInput::setMaxPage(int total)
{
    if (total < 0)
        return;
    // The total goes in first because the clamp below and the text rely on it: page index 9 with a
    // new total of 5 becomes 4, shown as "5/5".
    m_maxPage = total;
    if (total == 0)
        m_currentPage = -1;  // a document without pages has no page to show ("1/0" would be wrong)
    else if (m_currentPage >= total)
        m_currentPage = total - 1;
    else if (m_currentPage < 0)
        m_currentPage = 0;
    updateDisplay();
}

void EditPageNumberInput::setCurrentPage(int page)
{
    if (page < 0 || page >= m_maxPage)
        return;
    m_currentPage = page;
    updateDisplay();
}

int EditPageNumberInput::parseInput(const QString &text) const
{
    auto pageIn = [this](const QString &part) {
        bool ok = false;
        const int value = part.toInt(&ok, 10);
        return ok && value >= 0 && value <= m_maxPage ? value : -1;
    };
    if (!text.contains(QLatin1Char('/')))
        return pageIn(text);
    // Empty parts are skipped because the validator lets slashes repeat: "5//12" still gives "5"
    // and "12".
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return -1;
    bool ok = false;
    parts[1].toInt(&ok, 10);  // the total after the slash is only read, never compared
    return ok ? pageIn(parts[0]) : -1;
}

void EditPageNumberInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int number = parseInput(text());
        // parseInput lets 0 through and reports failure as -1; both end here, and the last valid
        // page is shown again.
        if (number <= 0 || m_maxPage < 0 || number - 1 >= m_maxPage) {
            updateDisplay();
        } else {
            m_currentPage = number - 1;
            updateDisplay();
            emit pageNumberUpdated(m_currentPage);
        }
    }
    QLineEdit::keyPressEvent(event);
}

void EditPageNumberInput::updateDisplay()
{
    if (m_maxPage < 0 || m_currentPage < 0)
        setText(QString());
    else
        setText(QStringLiteral("%1/%2").arg(m_currentPage + 1).arg(m_maxPage));
}
