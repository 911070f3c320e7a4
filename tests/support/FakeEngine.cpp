/*
 * Simulates a document engine for tests, building pages, text, links, outline and seal results
 * from a configuration and counting what is asked of it. The factory makes a handler, openFile
 * builds the document with its pages, and handler, document, pages and text pages refer to one
 * FakeEngine, whose counters therefore survive a close. Operations that count as being inside the
 * engine open a Call for their duration, which exposes overlapping entries. Tests steer timing
 * through two gates sharing one mutex and condition variable: held renders wait before their Call,
 * blocked operations wait within it.
 */
#include "FakeEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QThread>
#include <QTransform>

#include "IDocument.h"
#include "IPage.h"
#include "ITextContainer.h"

namespace marvane::test {

namespace {

using Call = FakeEngine::Call;

QSize sizeOf(const FakeEngineConfig &config, int page)
{
    const auto listed = config.pageSizes.find(page);
    return listed != config.pageSizes.end() ? listed->second : config.pageSize;
}

// False when no application object exists, so the counters for the application's thread stay at
// zero in such a test.
bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Builds the engine's bookmark nodes for the entries below `parent`, which owns them (BookmarkNode::clear),
// counting each entry read.
void buildOutline(FakeEngine &engine, ofd::BookmarkNode *parent, const std::vector<FakeBookmark> &entries,
                  int level)
{
    const bool guiThread = onGuiThread();
    for (const FakeBookmark &entry : entries) {
        auto *node = new ofd::BookmarkNode;
        node->parent = parent;
        node->title = entry.title;
        node->level = level;
        node->pageIndex = entry.page;
        // The parent takes the node before its children are built, so the whole tree can always be
        // freed from the root.
        parent->appendChild(node);
        ++engine.outlineEntriesRead;
        if (guiThread)
            ++engine.outlineEntriesReadOnGuiThread;
        buildOutline(engine, node, entry.children, level + 1);
    }
}

// The page's text in lines (split at '\n', which is no character itself), each character 10 units wide and
// 12 high, line k from the page's top left at (0, 10 + 20 k) in page units (origin top left, y down).
class FakeTextPage : public ofd::ITextContainer {
public:
    // Text, boxes and line numbers grow in step, so one character index serves all three. For
    // "ab\ncd" the text is "abcd", the boxes start at (0,10), (10,10), (0,30), (10,30) and the
    // lines are 0, 0, 1, 1. Indices count UTF-16 units, as QString does.
    FakeTextPage(FakeEngine &engine, const ofd::IFileHandler &file, int pageNo, const std::string &text)
        : ITextContainer(pageNo), _engine(engine), _file(file)
    {
        const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
        for (int k = 0; k < lines.size(); ++k) {
            const QString &line = lines[k];
            for (int i = 0; i < line.size(); ++i) {
                _boxes.append(QRectF(10.0 * i, 10.0 + 20 * k, 10, 12));
                _lines.append(k);
            }
            _text += line;
            // A blank line still moves the next one down by 20 units but gives no element, and the
            // numbering of elements has no gap for it.
            if (!line.isEmpty())
                _elements.emplace_back(int(_elements.size()), QRectF(0, 10.0 + 20 * k, 10.0 * line.size(), 12),
                                       line.toStdString());
        }
    }

    bool isEmpty() const override { return _text.isEmpty(); }
    int pageNo() const override { return PageObjectContainer::pageNo; }
    // With textUntilAborted set, the read polls until the file's control is aborted or 30 seconds
    // pass, and returns the elements either way. The switch is read once, so clearing it does not
    // end a wait already begun.
    const std::vector<ofd::TextElement> &getTextElements() const override
    {
        Call call(_engine);
        ++_engine.textRunReads;
        if (_engine.config.textUntilAborted) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!aborted() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (aborted())
                ++_engine.abortedTextReads;
        }
        return _elements;
    }
    bool doGetTextsByMatrix(const QTransform &) const override { return !_text.isEmpty(); }
    std::vector<QChar> getWords() const override
    {
        Call call(_engine);
        return std::vector<QChar>(_text.begin(), _text.end());
    }
    // The character whose box holds the point, else the nearest one within the tolerances.
    int getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance) const override
    {
        Call call(_engine);
        int nearest = -1;
        double best = 0;
        for (int i = 0; i < _boxes.size(); ++i) {
            if (_boxes[i].contains(x, y))
                return i;
            if (!_boxes[i].adjusted(-xTolerance, -yTolerance, xTolerance, yTolerance).contains(x, y))
                continue;
            const QPointF d = _boxes[i].center() - QPointF(x, y);
            // The squared distance orders the boxes as the real one would. The strict comparison
            // below keeps the lower index on a tie.
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (nearest < 0 || distance < best)
                nearest = i, best = distance;
        }
        return nearest;
    }
    int getCharIndexAtPos(double x, double y) const override { return getCharIndexAtPos(x, y, 0, 0); }
    QChar getUnicode(int index) override { return index >= 0 && index < _text.size() ? _text[index] : QChar(); }
    // One rectangle per line the range touches.
    QList<QRectF> getTextRects(int start, int count) const override
    {
        Call call(_engine);
        QList<QRectF> rects;
        if (start < 0 || count <= 0)
            return rects;
        for (int i = start; i < qMin<int>(start + count, _boxes.size()); ++i) {
            // Testing i > start first keeps a range that begins in mid-line from joining a
            // rectangle that does not exist yet.
            if (i > start && _lines[i] == _lines[i - 1])
                rects.last() = rects.last().united(_boxes[i]);
            else
                rects.append(_boxes[i]);
        }
        return rects;
    }
    int countChars() const override { return _text.size(); }
    QRectF getCharBox(int index) override { return index >= 0 && index < _boxes.size() ? _boxes[index] : QRectF(); }
    QRectF getLooseCharBox(int index) override { return getCharBox(index); }
    QString getStringAtPos(int start, int count) override { return _text.mid(start, count); }

private:
    // Asks the file for its control at every call, so a control set or aborted during a wait is
    // noticed. No control counts as not aborted.
    bool aborted() const
    {
        const ofd::RenderControl *control = _file.operationControl();
        return control && control->isAborted();
    }

    FakeEngine &_engine;
    const ofd::IFileHandler &_file;
    QString _text;
    QList<QRectF> _boxes;
    QList<int> _lines;  // the line of each character
    std::vector<ofd::TextElement> _elements;
};

// The display of a page of `units` in the device rectangle, turned by quarter turns clockwise.
QTransform displayMatrix(const QRectF &device, int rotate, QSizeF units)
{
    QTransform matrix;
    matrix.translate(device.x(), device.y());
    // The mask brings any number of turns into 0 to 3, negative ones included: -1 becomes 3.
    switch (rotate & 3) {
    case 1:
        matrix.translate(device.width(), 0).rotate(90);
        break;
    case 2:
        matrix.translate(device.width(), device.height()).rotate(180);
        break;
    case 3:
        matrix.translate(0, device.height()).rotate(270);
        break;
    default:
        break;
    }
    // After an odd number of turns the page's width runs along the device's height, so the two
    // scale factors swap their device sides.
    const bool turned = rotate & 1;
    matrix.scale((turned ? device.height() : device.width()) / units.width(),
                 (turned ? device.width() : device.height()) / units.height());
    return matrix;
}

// Pages paint a plain colour that tells the page (page n: hue 40 n) over a white frame.
QColor pageColour(int page)
{
    // Hues repeat every nine pages: pages 0 and 9 both get hue 0, so colour alone cannot tell
    // those two apart.
    return QColor::fromHsv((page * 40) % 360, 200, 220);
}

class FakeLinkContainer : public ofd::ILinkContainer {
public:
    FakeLinkContainer(int pageNo, ofd::ILinkContainer::LinkTarget_s target)
        : ofd::ILinkContainer(pageNo), _target(std::move(target))
    {
    }
    bool isVaild() const override { return true; }
    std::optional<LinkTarget_s> getLinkTarget() const override { return _target; }

private:
    LinkTarget_s _target;
};

// One page of the fake document. It shares its text page with FakeDocument, which also hands that
// text out directly and calls noteRead itself when it does.
class FakePage : public ofd::IPage {
public:
    FakePage(FakeEngine &engine, int pageNo, std::shared_ptr<FakeTextPage> text) : _engine(engine), _pageNo(pageNo), _text(text) {}

    QSize getPageSize() const override
    {
        Call call(_engine);
        noteRead();
        return sizeOf(_engine.config, _pageNo);
    }
    int getCurPageNo() const override { return _pageNo; }
    QImage render(const QSize &size, const RenderOptions &options) override
    {
        // The hold comes before the Call, so a render waiting here is not counted as inside the
        // engine and causes no overlap.
        _engine.waitWhileHeld();
        Call call(_engine);
        noteRead();
        _engine.recordRender();
        _engine.lastRotation = int(options.rotation);
        std::this_thread::sleep_for(_engine.config.renderDelay.load());
        // Checked after the delay, so a test can switch the failure on while the render is
        // running. The render has been counted by then, whatever it returns.
        if (_engine.config.renderFails || size.isEmpty())
            return QImage();
        QImage image(size, QImage::Format_ARGB32);
        image.fill(pageColour(_pageNo));
        return image;
    }
    // Without rendersUntilAborted this is an ordinary render with the blocking gate in front, and
    // aborting the control does not cut it short. With it, the render polls the control for up to
    // a minute, and only an aborted end adds to abortedRenders.
    QImage renderControlled(const QSize &size, const RenderOptions &options, ofd::RenderControl &control) override
    {
        if (_engine.config.rendersDrawnInPart)
            control.markIncomplete();
        if (!_engine.config.rendersUntilAborted) {
            {
                // This Call must end before render opens its own: the counter does not tell
                // threads apart, so a nested Call would be reported as an overlap.
                Call call(_engine);
                _engine.waitWhileBlocked();
            }
            return render(size, options);
        }
        _engine.waitWhileHeld();
        Call call(_engine);
        noteRead();
        _engine.waitWhileBlocked();
        _engine.recordRender();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!control.isAborted() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // When the minute runs out without an abort, the image has the requested size but its
        // pixels are never set.
        if (!control.isAborted())
            return QImage(size, QImage::Format_ARGB32);
        ++_engine.abortedRenders;
        return QImage();
    }
    std::shared_ptr<ofd::ITextContainer> getTextPage() const override
    {
        noteRead();
        return _text;
    }
    // Leaves the page uncounted, because asking whether the text is at hand is not a read.
    std::shared_ptr<ofd::ITextContainer> getTextPageIfRead() const override
    {
        return _engine.config.textsLetGo ? nullptr : _text;
    }
    // The page scaled into the device rectangle and turned clockwise by quarter turns.
    QPointF deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX,
                         int deviceY) override
    {
        noteRead();
        const QSize units = sizeOf(_engine.config, _pageNo);
        // An empty size would divide by zero or give a matrix with no inverse, so such input gets
        // (-1, -1) in both directions.
        if (sizeX <= 0 || sizeY <= 0 || units.isEmpty())
            return QPointF(-1, -1);
        const QTransform matrix = displayMatrix(QRectF(startX, startY, sizeX, sizeY), rotate, units);
        return matrix.inverted().map(QPointF(deviceX, deviceY));
    }
    QPoint pageToDevice(int startX, int startY, int sizeX, int sizeY, int rotate, double pageX,
                        double pageY) override
    {
        noteRead();
        const QSize units = sizeOf(_engine.config, _pageNo);
        if (sizeX <= 0 || sizeY <= 0 || units.isEmpty())
            return QPoint(-1, -1);
        const QTransform matrix = displayMatrix(QRectF(startX, startY, sizeX, sizeY), rotate, units);
        // Rounds to the nearest device pixel, so a point taken there and back through deviceToPage
        // may come back slightly moved.
        return matrix.map(QPointF(pageX, pageY)).toPoint();
    }
    int getElementObjectTypeAtPoint(const QPoint &) override { return 0; }
    // The page owns the returned container, and the next call on the same page destroys it. Where
    // links overlap, the last one listed wins. Null means that no link holds the point.
    ofd::ILinkContainer *getLinkAtPoint(const QPointF &point) override
    {
        Call call(_engine);
        noteRead();
        _link.reset();
        for (const FakeLink &link : _engine.config.links)
            if (link.page == _pageNo && link.rect.contains(point))
                _link = std::make_unique<FakeLinkContainer>(_pageNo, link.target);
        return _link.get();
    }

    // Counts the page read the first time anything of it is asked for.
    void noteRead() const
    {
        // The atomic exchange lets exactly one caller see false, so a page counts once even when
        // several threads reach it together, and is charged to the thread that came first.
        if (_read.exchange(true))
            return;
        ++_engine.pageReads;
        if (onGuiThread())
            ++_engine.pageReadsOnGuiThread;
    }

private:
    FakeEngine &_engine;
    int _pageNo;
    std::shared_ptr<FakeTextPage> _text;
    std::unique_ptr<FakeLinkContainer> _link;
    mutable std::atomic<bool> _read{false};
};

class FakeDocument : public ofd::IDocument {
public:
    // Runs inside the Call of openFile, so it opens none of its own. Page count, texts and
    // attachments are copied here, and changing them in the configuration later does not affect an
    // open document; sizes, links and outline are looked up when asked for.
    FakeDocument(FakeEngine &engine, const ofd::IFileHandler &file) : _engine(engine), _file(file)
    {
        const int count = engine.config.pageCount;
        for (int i = 0; i < count; ++i) {
            const std::string text = i < int(engine.config.pageTexts.size()) ? engine.config.pageTexts[i] : "";
            _texts.push_back(std::make_shared<FakeTextPage>(engine, file, i, text));
            _pages.push_back(std::make_unique<FakePage>(engine, i, _texts.back()));
        }
        for (const std::string &name : engine.config.attachments) {
            // The records own the nodes and the second list holds plain pointers to them. Each
            // node has its own allocation, so growth of the vectors leaves those pointers valid.
            _attachmentRecords.push_back(std::make_unique<ofd::AttachmentNode>());
            _attachmentRecords.back()->index = int(_attachments.size());
            _attachmentRecords.back()->name = name;
            _attachments.push_back(_attachmentRecords.back().get());
        }
    }
    ~FakeDocument() { _outline.clear(); }

    int getPageCount() const override
    {
        Call call(_engine);
        return int(_pages.size());
    }
    ofd::IPage *findPageByNo(int pageNo) override
    {
        Call call(_engine);
        ++_engine.pageLookups;
        const bool guiThread = onGuiThread();
        if (guiThread)
            ++_engine.pageLookupsOnGuiThread;
        // Only lookups off the application's thread wait here, in steps of about a millisecond.
        // Naming another page in heldLookupPage lets the waiting lookup go on.
        for (int waited = 0; !guiThread && pageNo == _engine.heldLookupPage && waited < 30000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(_engine.config.pageLookupDelay.load());
        return pageNo >= 0 && pageNo < int(_pages.size()) ? _pages[pageNo].get() : nullptr;
    }
    bool isEncrypted() const override { return !_engine.config.password.empty(); }
    // The size of the pages not listed, as a document's common page area.
    QSizeF unreadPageSize() const override { return QSizeF(_engine.config.pageSize); }
    // Read from the file at every request, as an engine that keeps no outline does: the tree handed out before
    // is freed.
    ofd::BookmarkNode *getBookmarkNode() override
    {
        Call call(_engine);
        _outline.clear();
        if (_engine.config.noOutline)
            return nullptr;
        buildOutline(_engine, &_outline, _engine.config.outline, 0);
        return &_outline;
    }
    std::vector<ofd::AttachmentNode *> &getAttachmentNodes() override { return _attachments; }
    std::vector<std::shared_ptr<ofd::ITextContainer>> getTextPages() const override { return getTextPages(0, 0); }
    // A count below one means all pages from start on. With three pages, (1, 0) gives pages 1 and
    // 2, and (2, 5) gives page 2. The end is worked out before a negative start is raised to 0, so
    // (-1, 2) gives page 0 alone.
    std::vector<std::shared_ptr<ofd::ITextContainer>> getTextPages(int start, int count) const override
    {
        Call call(_engine);
        ++_engine.textPageRequests;
        // Needs a name to live until the function returns, so that its destructor sees an abort
        // that arrived during the blocked wait.
        const ControlSeen seen(*this);
        _engine.waitWhileBlocked();
        std::vector<std::shared_ptr<ofd::ITextContainer>> result;
        const int end = count < 1 ? int(_texts.size()) : qMin(start + count, int(_texts.size()));
        for (int i = qMax(start, 0); i < end; ++i) {
            _pages[i]->noteRead();
            result.push_back(_texts[i]);
        }
        return result;
    }
    bool stampValidator(const std::string &, const std::string &) override { return false; }
    std::vector<ofd::SignatureStatusInfo> stampValidator() const override
    {
        Call call(_engine);
        ++_engine.validations;
        // Announced before the gate and the delay, so waitForValidationStarted returns while the
        // check is still under way.
        _engine.recordValidationStarted();
        const ControlSeen seen(*this);
        _engine.waitWhileBlocked();
        std::this_thread::sleep_for(_engine.config.validationDelay.load());
        ++_engine.validationsFinished;
        return _engine.config.signatures ? _engine.config.signatureRecords : std::vector<ofd::SignatureStatusInfo>();
    }
    bool createSign() override { return false; }
    ofd::MetaProperies getMeta() const override
    {
        Call call(_engine);
        return _engine.config.meta;
    }
    ofd::DocPermission getPermission() const override
    {
        return _engine.config.permission;
    }

private:
    // Counts an operation that runs under the file's operation control, and whether it ended aborted.
    class ControlSeen {
    public:
        explicit ControlSeen(const FakeDocument &document) : _document(document)
        {
            if (_document._file.operationControl())
                ++_document._engine.operationsWithControl;
        }
        ~ControlSeen()
        {
            const ofd::RenderControl *control = _document._file.operationControl();
            if (control && control->isAborted())
                ++_document._engine.operationsEndedAborted;
        }

    private:
        const FakeDocument &_document;
    };

    FakeEngine &_engine;
    const ofd::IFileHandler &_file;
    std::vector<std::shared_ptr<FakeTextPage>> _texts;
    std::vector<std::unique_ptr<FakePage>> _pages;
    ofd::BookmarkNode _outline;
    std::vector<std::unique_ptr<ofd::AttachmentNode>> _attachmentRecords;
    std::vector<ofd::AttachmentNode *> _attachments;
};

// Owns the document and reports its own making and deletion to the engine state. Opening builds
// the document and closing drops it, while the handler itself lives until its owner deletes it.
class FakeHandler : public ofd::IFileHandler {
public:
    explicit FakeHandler(FakeEngine &engine) : _engine(engine) { ++_engine.handlersMade; }
    ~FakeHandler() override
    {
        // Tested while the document still exists, since members are destroyed after this body has
        // run.
        if (_engine.insideNow() > 0)
            ++_engine.handlersDeletedWhileInside;
        if (onGuiThread())
            ++_engine.handlersDeletedOnGuiThread;
        ++_engine.handlersDeleted;
    }

    // Every attempt counts as an open, including failed ones. When a password is needed but no
    // callback was set, the empty text is compared and the open fails. The given password is
    // recorded before the comparison, so lastPassword also shows a wrong one.
    bool openFile(const std::string &path) override
    {
        Call call(_engine);
        ++_engine.opens;
        if (_engine.config.openFails || path.empty())
            return false;
        if (!_engine.config.password.empty()) {
            std::string given;
            if (_password) {
                ++_engine.passwordRequests;
                _password->getPassword(given);
            }
            _engine.recordPassword(given);
            if (given != _engine.config.password)
                return false;
        }
        _document = std::make_unique<FakeDocument>(_engine, *this);
        return true;
    }
    bool openFile(const std::vector<unsigned char> &bytes) override { return !bytes.empty() && openFile("bytes"); }
    bool generateEmptyFile(const std::string &path) override { return openFile(path); }
    bool generateImageFile(const std::string &path, const std::vector<std::string> &images) override
    {
        return !images.empty() && openFile(path);
    }
    bool isOpened() const override { return _document != nullptr; }
    ofd::IDocument *getCurrDoc() const override { return _document.get(); }
    int getDocCount() const override { return _document ? 1 : 0; }
    ofd::IDocument *getDocByIndex(int index) override { return index == 0 ? _document.get() : nullptr; }
    void setCurDoc(int) override {}
    void setPassword(IPassword *password) override { _password = password; }
    void save() override {}
    void saveAs(const std::string &) override {}
    bool hasSignature() const override { return _engine.config.signatures; }
    void closeFile() override
    {
        {
            Call call(_engine);
            _document.reset();
            _password = nullptr;
        }
        // Counted once the call has left: whoever waits for the close finds the engine free.
        ++_engine.closes;
    }

private:
    FakeEngine &_engine;
    std::unique_ptr<FakeDocument> _document;
    // Borrowed from the caller and forgotten at close, so a later open needs setPassword again.
    IPassword *_password = nullptr;
};

}  // namespace

// fetch_add returns the count before the addition: the first thread in sees 0, and a second one
// arriving before it leaves sees 1 and records an overlap.
FakeEngine::Call::Call(FakeEngine &engine) : _engine(engine)
{
    if (_engine._inside.fetch_add(1) > 0)
        ++_engine.overlaps;
}

FakeEngine::Call::~Call()
{
    _engine._inside.fetch_sub(1);
}

std::string FakeEngine::lastPassword() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastPassword;
}

std::set<std::thread::id> FakeEngine::renderThreads() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _renderThreads;
}

void FakeEngine::holdRenders()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _held = true;
}

void FakeEngine::releaseRenders()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _held = false;
    }
    // Waiters for renders, seal checks and blocked operations share this condition variable, so
    // every waiter must be woken to test its own condition; waking just one could pick the wrong
    // one.
    _changed.notify_all();
}

// The number of started renders never goes back, so atLeast is a total. To wait for a new render,
// read rendersStarted first and pass that value plus one, as HeldRender does.
bool FakeEngine::waitForRenderStarted(std::chrono::milliseconds timeout, int atLeast)
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, timeout, [this, atLeast] { return _rendersStarted >= atLeast; });
}

int FakeEngine::rendersStarted() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _rendersStarted;
}

bool FakeEngine::waitForValidationStarted(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, timeout, [this] { return _validationsStarted > 0; });
}

void FakeEngine::recordValidationStarted()
{
    std::lock_guard<std::mutex> lock(_mutex);
    ++_validationsStarted;
    _changed.notify_all();
}

void FakeEngine::blockOperations()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _blocked = true;
}

void FakeEngine::unblockOperations()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _blocked = false;
    }
    _changed.notify_all();
}

bool FakeEngine::waitForBlockedOperation(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, timeout, [this] { return _blockedInside > 0; });
}

bool FakeEngine::operationBlocked() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _blockedInside > 0;
}

// Returns at once, uncounted, when nothing is blocked. Otherwise the caller shows up in
// _blockedInside until it is unblocked or 30 seconds pass. Callers hold their Call meanwhile, so
// insideNow includes them.
void FakeEngine::waitWhileBlocked()
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_blocked)
        return;
    ++_blockedInside;
    _changed.notify_all();
    _changed.wait_for(lock, std::chrono::seconds(30), [this] { return !_blocked; });
    --_blockedInside;
    ++blockedOperationsEnded;
}

// Counts the render as started before waiting, so a test can tell that it has reached the hold.
// This wait has no time limit: each holdRenders needs a releaseRenders, or the render's thread
// never ends.
void FakeEngine::waitWhileHeld()
{
    std::unique_lock<std::mutex> lock(_mutex);
    ++_rendersStarted;
    _changed.notify_all();
    _changed.wait(lock, [this] { return !_held; });
}

void FakeEngine::recordPassword(const std::string &password)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _lastPassword = password;
}

// Thread ids may be reused once a thread has ended, so the set can hold fewer entries than there
// were threads.
void FakeEngine::recordRender()
{
    ++renders;
    std::lock_guard<std::mutex> lock(_mutex);
    _renderThreads.insert(std::this_thread::get_id());
}

ofd::IFileHandler *FakeEngine::makeHandler()
{
    return new FakeHandler(*this);
}

Engineer::HandlerFactory FakeEngine::factory()
{
    // The captured pointer keeps the state alive for as long as the factory exists. The requested
    // format is ignored, and every call gives a new handler over the same state.
    return [self = shared_from_this()](Engineer::DocumentFormat) { return self->makeHandler(); };
}

// Creates the file on the first request for a suffix and reuses it afterwards. Its content is a
// placeholder that the fake handler never reads. QTemporaryDir removes the folder along with the
// engine state.
QString FakeEngine::documentPath(const QString &suffix)
{
    const QString path = _folder.filePath(QStringLiteral("fake.") + suffix);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write("fake document");
    return path;
}

std::shared_ptr<Engineer> openFakeDocument(const std::shared_ptr<FakeEngine> &engine, const QString &suffix)
{
    std::shared_ptr<Engineer> document = Engineer::makeEngineer();
    // Must come before load, so that the load gets its handler from the fake.
    document->setHandlerFactory(engine->factory());
    if (document->load(engine->documentPath(suffix)) != ErrorHandler::NoError)
        return {};
    return document;
}

// The hold is set before the thread starts, so the render cannot slip through. The document is
// captured by reference and must outlive the thread.
HeldRender::HeldRender(FakeEngine &engine, Engineer &document) : _engine(engine)
{
    engine.holdRenders();
    const int started = engine.rendersStarted();
    _thread = std::thread([&document] { document.render(0, QSize(8, 8), RenderOptions()); });
    engine.waitForRenderStarted(std::chrono::seconds(30), started + 1);
}

HeldRender::~HeldRender()
{
    release();
}

// Opens the gate before joining, because the held render would otherwise never finish and the join
// would wait forever. It lets through all held renders of the engine, and a second call, such as
// the destructor's, finds nothing left to join.
void HeldRender::release()
{
    _engine.releaseRenders();
    if (_thread.joinable())
        _thread.join();
}

QColor fakePageColour(int page)
{
    return pageColour(page);
}

}  // namespace marvane::test
