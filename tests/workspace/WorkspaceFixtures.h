#pragma once
// Fixtures shared by the workspace tests: a ready fake document, and a threaded renderer with a spy on its
// answers.

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include "FakeEngine.h"
#include "Renderer.h"

namespace marvane::test {

// A test over a ready fake document of five pages.
class FakeDocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 5;
        document = openFakeDocument(engine);
        ASSERT_NE(document, nullptr);
    }

    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<Engineer> document;
};

// One answer of Renderer::pageRendered.
struct RenderAnswer {
    int page;
    QSize size;
    QImage image;
    RenderOptions options;
    quint64 id;
};

inline RenderAnswer renderAnswerAt(const QSignalSpy &spy, int index)
{
    const QList<QVariant> &args = spy.at(index);
    return RenderAnswer{args.at(0).toInt(), args.at(1).toSize(), args.at(2).value<QImage>(),
                        args.at(3).value<RenderOptions>(), args.at(4).value<quint64>()};
}

// A renderer on its own render thread, bound to a document, with a spy on its answers.
struct ThreadedRenderer {
    explicit ThreadedRenderer(Engineer *document)
    {
        renderer.setRenderMode(Renderer::MultiThreaded);
        renderer.setDocument(document);
    }
    RenderAnswer answer(int index) const { return renderAnswerAt(rendered, index); }

    Renderer renderer;
    QSignalSpy rendered{&renderer, &Renderer::pageRendered};
};

}  // namespace marvane::test
