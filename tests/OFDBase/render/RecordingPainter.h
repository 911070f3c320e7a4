#pragma once
// A painter that records what the renderer asks of it, in order, with the matrix and colour of each call.

#include <string>
#include <vector>

#include "Render/QTRender.h"

namespace marvane::test {

class RecordingPainter : public ofd::QTRender {
public:
    struct Call {
        std::string operation;  // "fill", "stroke", "glyph", "image", "clip", "unclip"
        QTransform matrix;      // the painter's matrix, or the one the call carries
        unsigned color = 0;     // fill colour for glyphs
        QPainterPath outline;   // as given (in the call's own coordinates)
    };
    std::vector<Call> calls;

    void setMatrix(const QTransform &matrix) override { current = matrix; }
    void resetTransform() override { current = QTransform(); }
    void fillPath(const QPainterPath &outline, unsigned color, double, double) override
    {
        calls.push_back({"fill", current, color, outline});
    }
    void drawPath(const QPainterPath &outline, unsigned color, const ofd::LineStyle &) override
    {
        calls.push_back({"stroke", current, color, outline});
    }
    void drawText(const QPainterPath &outline, const QTransform &matrix, unsigned fill, unsigned, double, double,
                  int, bool, bool) override
    {
        calls.push_back({"glyph", matrix, fill, outline});
    }
    void drawImage(int, int, const QTransform &matrix, float, const QImage &) override
    {
        calls.push_back({"image", matrix, 0, {}});
    }
    using QTRender::setClipPath;
    void setClipPath(const QPainterPath &outline, std::optional<bool>) override
    {
        calls.push_back({"clip", {}, 0, outline});
    }
    void clearClip() override { calls.push_back({"unclip", {}, 0, {}}); }

    std::vector<std::string> operations() const
    {
        std::vector<std::string> names;
        for (const Call &call : calls)
            names.push_back(call.operation);
        return names;
    }

private:
    QTransform current;
};

}  // namespace marvane::test
