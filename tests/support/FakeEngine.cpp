#include "FakeEngine.h"

#include <QFile>
#include <QImage>

#include "IDocument.h"
#include "IPage.h"
#include "ITextContainer.h"

namespace marvane::test {

namespace {

using Call = FakeEngine::Call;

// One run of characters laid out left to right, each 10 units wide, on a 12-unit line near the page top.
class FakeTextPage : public ofd::ITextContainer {
public:
    FakeTextPage(FakeEngine &engine, int pageNo, const std::string &text, double pageHeight)
        : ITextContainer(pageNo), _engine(engine), _text(QString::fromStdString(text))
    {
        for (int i = 0; i < _text.size(); ++i)
            _boxes.append(QRectF(10.0 * i, pageHeight - 20, 10, 12));
        if (!_text.isEmpty())
            _elements.emplace_back(0, QRectF(0, pageHeight - 20, 10.0 * _text.size(), 12), text);
    }

    bool isEmpty() const override { return _text.isEmpty(); }
    int pageNo() const override { return PageObjectContainer::pageNo; }
    const std::vector<ofd::TextElement> &getTextElements() const override
    {
        Call call(_engine);
        return _elements;
    }
    bool doGetTextsByMatrix(const QTransform &) const override { return !_text.isEmpty(); }
    std::vector<QChar> getWords() const override
    {
        Call call(_engine);
        return std::vector<QChar>(_text.begin(), _text.end());
    }
    int getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance) const override
    {
        Call call(_engine);
        for (int i = 0; i < _boxes.size(); ++i) {
            if (_boxes[i].adjusted(-xTolerance, -yTolerance, xTolerance, yTolerance).contains(x, y))
                return i;
        }
        return -1;
    }
    int getCharIndexAtPos(double x, double y) const override { return getCharIndexAtPos(x, y, 0, 0); }
    QChar getUnicode(int index) override { return index >= 0 && index < _text.size() ? _text[index] : QChar(); }
    QList<QRectF> getTextRects(int start, int count) const override
    {
        if (start < 0 || start >= _boxes.size() || count <= 0)
            return {};
        return {_boxes[start].united(_boxes[qMin<int>(start + count, _boxes.size()) - 1])};
    }
    int countChars() const override { return _text.size(); }
    QRectF getCharBox(int index) override { return index >= 0 && index < _boxes.size() ? _boxes[index] : QRectF(); }
    QRectF getLooseCharBox(int index) override { return getCharBox(index); }
    QString getStringAtPos(int start, int count) override { return _text.mid(start, count); }

private:
    FakeEngine &_engine;
    QString _text;
    QList<QRectF> _boxes;
    std::vector<ofd::TextElement> _elements;
};

// Pages paint a plain colour that tells the page (page n: hue 40 n) over a white frame.
QColor pageColour(int page)
{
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

class FakePage : public ofd::IPage {
public:
    FakePage(FakeEngine &engine, int pageNo, FakeTextPage *text) : _engine(engine), _pageNo(pageNo), _text(text) {}

    QSize getPageSize() const override
    {
        Call call(_engine);
        return _engine.config.pageSize;
    }
    int getCurPageNo() const override { return _pageNo; }
    QImage render(const QSize &size, const RenderOptions &options) override
    {
        _engine.waitWhileHeld();
        Call call(_engine);
        _engine.recordRender();
        _engine.lastRotation = int(options.rotation);
        if (_engine.config.renderDelay.count() > 0)
            std::this_thread::sleep_for(_engine.config.renderDelay);
        if (_engine.config.renderFails || size.isEmpty())
            return QImage();
        QImage image(size, QImage::Format_ARGB32);
        image.fill(pageColour(_pageNo));
        return image;
    }
    ofd::ITextContainer *getTextPage() const override { return _text; }
    // Pages shown unturned only: the device rectangle scaled onto the page size.
    QPointF deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX,
                         int deviceY) override
    {
        if (rotate != 0 || sizeX <= 0 || sizeY <= 0)
            return QPointF(-1, -1);
        const QSize units = _engine.config.pageSize;
        return QPointF(double(deviceX - startX) * units.width() / sizeX,
                       double(deviceY - startY) * units.height() / sizeY);
    }
    QPoint pageToDevice(int, int, int, int, int, double, double) override { return QPoint(-1, -1); }
    int getElementObjectTypeAtPoint(const QPoint &) override { return 0; }
    ofd::ILinkContainer *getLinkAtPoint(const QPointF &point) override
    {
        Call call(_engine);
        _link.reset();
        for (const FakeLink &link : _engine.config.links)
            if (link.page == _pageNo && link.rect.contains(point))
                _link = std::make_unique<FakeLinkContainer>(_pageNo, link.target);
        return _link.get();
    }

private:
    FakeEngine &_engine;
    int _pageNo;
    FakeTextPage *_text;
    std::unique_ptr<FakeLinkContainer> _link;
};

class FakeDocument : public ofd::IDocument {
public:
    explicit FakeDocument(FakeEngine &engine) : _engine(engine)
    {
        const int count = engine.config.pageCount;
        for (int i = 0; i < count; ++i) {
            const std::string text = i < int(engine.config.pageTexts.size()) ? engine.config.pageTexts[i] : "";
            _texts.push_back(std::make_unique<FakeTextPage>(engine, i, text, engine.config.pageSize.height()));
            _pages.push_back(std::make_unique<FakePage>(engine, i, _texts.back().get()));
        }
    }

    int getPageCount() const override
    {
        Call call(_engine);
        return int(_pages.size());
    }
    ofd::IPage *findPageByNo(int pageNo) override
    {
        Call call(_engine);
        ++_engine.pageLookups;
        return pageNo >= 0 && pageNo < int(_pages.size()) ? _pages[pageNo].get() : nullptr;
    }
    bool isEncrypted() const override { return !_engine.config.password.empty(); }
    ofd::BookmarkNode *getBookmarkNode() override { return &_outline; }
    std::vector<ofd::AttachmentNode *> &getAttachmentNodes() override { return _attachments; }
    std::vector<ofd::ITextContainer *> getTextPages() const override { return getTextPages(0, 0); }
    std::vector<ofd::ITextContainer *> getTextPages(int start, int count) const override
    {
        Call call(_engine);
        ++_engine.textPageRequests;
        std::vector<ofd::ITextContainer *> result;
        const int end = count < 1 ? int(_texts.size()) : qMin(start + count, int(_texts.size()));
        for (int i = qMax(start, 0); i < end; ++i)
            result.push_back(_texts[i].get());
        return result;
    }
    bool stampValidator(const std::string &, const std::string &) override { return false; }
    std::vector<ofd::SignatureStatusInfo> stampValidator() const override
    {
        Call call(_engine);
        ++_engine.validations;
        return _engine.config.signatures ? std::vector<ofd::SignatureStatusInfo>(1) : std::vector<ofd::SignatureStatusInfo>();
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
    FakeEngine &_engine;
    std::vector<std::unique_ptr<FakeTextPage>> _texts;
    std::vector<std::unique_ptr<FakePage>> _pages;
    ofd::BookmarkNode _outline;
    std::vector<ofd::AttachmentNode *> _attachments;
};

class FakeHandler : public ofd::IFileHandler {
public:
    explicit FakeHandler(FakeEngine &engine) : _engine(engine) { ++_engine.handlersMade; }
    ~FakeHandler() override { ++_engine.handlersDeleted; }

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
        _document = std::make_unique<FakeDocument>(_engine);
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
        Call call(_engine);
        ++_engine.closes;
        _document.reset();
        _password = nullptr;
    }

private:
    FakeEngine &_engine;
    std::unique_ptr<FakeDocument> _document;
    IPassword *_password = nullptr;
};

}  // namespace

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
    _changed.notify_all();
}

bool FakeEngine::waitForRenderStarted(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, timeout, [this] { return _rendersStarted > 0; });
}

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
    return [self = shared_from_this()](Engineer::DocumentFormat) { return self->makeHandler(); };
}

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
    document->setHandlerFactory(engine->factory());
    if (document->load(engine->documentPath(suffix)) != ErrorHandler::NoError)
        return {};
    return document;
}

}  // namespace marvane::test
