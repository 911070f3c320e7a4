/*
 * Builds the toolbar row for encryption, decryption, data recovery and stamp checking, and carries
 * out its clicks. Encryption and decryption go to the launcher, and data recovery opens a
 * configured site in the browser. A stamp check hands the tab's open document to the
 * StampVerifyManager, whose result signal comes back to the row and is shown in the tab's seal
 * status bar. The row is offered to the rest of the program through a maker function installed at
 * the end.
 */
#include "ProtectToolCont.h"

#include "Canvas.h"
#include "Comm.h"
#include "DocStampTipsWidget.h"
#include "Engineer.h"
#include "FunctionExecutor.h"
#include "ProfileService.h"
#include "ProtectRowFactory.h"
#include "SiteSetting.h"
#include "StampVerifyManager.h"
#include "Toolbar.h"
#include "Workbench.h"

const char *const ProtectToolCont::kDataRecoverySiteKey = "DataRecoverySiteUrl";

namespace {

// The seal status bar of the row's tab, or null.
DocStampTipsWidget *stampTipsOf(const ToolContainer *row)
{
    // Looked up on each call rather than stored; the cast also gives null when the holder's tips
    // widget is of another type.
    DocumentHolderWidget *holder = DocumentHolderWidget::of(row->getToolbar());
    return holder ? qobject_cast<DocStampTipsWidget *>(holder->stampTips()) : nullptr;
}

}  // namespace

void ProtectToolCont::registerSettings()
{
    // Uses the same key constant as onBtnDataRecory, so the registered default and the later read
    // cannot drift apart.
    ProfileService::getInstance()->registerDefault(profiles::kGroupAppParam, kDataRecoverySiteKey, QString());
}

ProtectToolCont::ProtectToolCont(QWidget *parent) : ToolContainer(parent)
{
    using Row = ProtectToolCont;
    addToolButtons<Row>(
        this,
        {
            {"文档加密", skinStates(QStringLiteral(":/Skin/themes/protect/btn_toolbar_pdfencrypt")), {60, 54},
             &Row::onBtnDocEncrypt},
            {"文档解密", skinStates(QStringLiteral(":/Skin/themes/protect/btn_toolbar_pdfdecrypt")), {60, 54},
             &Row::onBtnDocDecrypt},
            {"数据恢复", skinStates(QStringLiteral(":/Skin/themes/protect/btn_toolbar_datarecory")), {60, 54},
             &Row::onBtnDataRecory},
            {"验章", skinStates(QStringLiteral(":/Skin/themes/protect/btn_toolbar_verifystam")), {39, 54},
             &Row::onBtnVeifyStam},
        });
    initUiStatus();

    m_verifyManager = new StampVerifyManager(this);
    connect(m_verifyManager, &StampVerifyManager::showVerificationProgress, this,
            &ProtectToolCont::showProgressDialog);
    connect(m_verifyManager, &StampVerifyManager::showVerificationResult, this,
            &ProtectToolCont::handleVerificationResult);
    // A check still queued or running when the document closes must not report on the next document.
    if (Toolbar *toolbar = getToolbar())
        connect(toolbar, &Toolbar::documentClosing, m_verifyManager, &StampVerifyManager::cancelPending);
}

ProtectToolCont::~ProtectToolCont()
{
    // Deleted here although the row is its parent: child objects would otherwise go only in the
    // QObject destructor, after this class's own part is gone, while the manager's signals are
    // connected to its slots. Deleting a child also takes it off the parent's list, so it is not
    // freed twice.
    delete m_verifyManager;
}

void ProtectToolCont::updateToolbarButtonStatus(bool enabled)
{
    updateArrowStatus(enabled);
    // `enabled` governs only the arrows; the tool buttons are switched on either way, so a slot
    // that needs an open document has to check for one itself.
    updateUiStatus(true);
}

void ProtectToolCont::updateUiStatus(bool enabled)
{
    setToolButtonsEnabled(enabled);
}

// Encryption and decryption have no function of their own at the launcher, which answers every function with
// the same notice: they name the first one.
void ProtectToolCont::onBtnDocEncrypt()
{
    launchTool(ConversionFunction::PdfToWord);
}

void ProtectToolCont::onBtnDocDecrypt()
{
    launchTool(ConversionFunction::PdfToWord);
}

void ProtectToolCont::onBtnMarkAsCiphertext()
{
}

void ProtectToolCont::onBtnApplyCiphertext()
{
}

void ProtectToolCont::onBtnSafeSign()
{
}

void ProtectToolCont::onBtnDataRecory()
{
    const QString site = httpsSiteSetting(kDataRecoverySiteKey);
    // Without a usable site the user gets a notice naming the setting, and no browser is opened.
    if (site.isEmpty()) {
        qWarning("No data-recovery site is set (%s)", kDataRecoverySiteKey);
        showSiteNotConfigured(this, QStringLiteral("数据恢复网站"), kDataRecoverySiteKey);
        return;
    }
    // The slash is added unconditionally, so the setting is expected to arrive without one at its
    // end.
    Comm::openBrowserURL(site + QLatin1Char('/'));
}

void ProtectToolCont::onBtnDocRepir()
{
}

void ProtectToolCont::onBtnDocWatermark()
{
}

void ProtectToolCont::onBtnDocSign()
{
}

void ProtectToolCont::onBtnStam()
{
}

void ProtectToolCont::onBtnComparison()
{
}

void ProtectToolCont::onBtnVeifyStam()
{
    // The chain is resolved at each click, so the check takes the document the tab holds now. If
    // the holder, canvas or document is missing, or the document is not open, the click does
    // nothing.
    DocumentHolderWidget *holder = DocumentHolderWidget::of(getToolbar());
    Canvas *canvas = holder ? holder->canvas() : nullptr;
    const Engineer *document = canvas ? canvas->document() : nullptr;
    if (document && document->isOpened())
        m_verifyManager->startVerification(document);
}

void ProtectToolCont::showProgressDialog()
{
}

void ProtectToolCont::handleVerificationResult(StampVerifyResult result, const QString &message,
                                               const SignatureRecords &signatureAttributes)
{
    DocStampTipsWidget *tips = stampTipsOf(this);
    if (!tips)
        return;
    // Handed over before the outcome is tested, so the records are replaced even when status and
    // message stay as they were.
    tips->setSignatureAttributesResult(signatureAttributes);
    // The bar takes only the outcomes the checker gives; the others leave it as it was.
    if (result < StampVerifyResult::NoSignature || result > StampVerifyResult::Invalid)
        return;
    tips->setStatus(result);
    tips->setMessage(message);
}

void installProtectRow()
{
    // Only the recipe is stored; no row is built until the maker is called, and each call creates
    // a new one. Returning the base type lets callers obtain the row without knowing this class.
    ProtectRowMaker::install([](QWidget *parent) -> ToolContainer * { return new ProtectToolCont(parent); });
}
