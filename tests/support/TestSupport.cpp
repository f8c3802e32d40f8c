#include "tests/support/TestSupport.h"

#include "ui/Fonts.h"

#include <QApplication>

namespace testing {

QString FakeServices::InputBox(QWidget* /*owner*/, const QString& prompt, const QString& title) {
    prompts.push_back(prompt);
    titles.push_back(title);
    if (whileInputBoxOpen) {
        whileInputBoxOpen();
    }
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

ui::PrintOutcome FakeServices::PrintWindow(QWidget* window) {
    ++printRequests;
    return onPrint ? onPrint(window) : outcome;
}

TestWindow::TestWindow() {
    auto fake = std::make_unique<FakeServices>();
    services = fake.get();
    form = std::make_unique<ui::Form1>(std::move(fake));
}

unsigned PixelRgb(const ui::Form1& form, int x, int y) {
    return const_cast<ui::Form1&>(form).surface().image().pixel(x, y) & 0xFFFFFFU;
}

void SetFigure(geometry::FigureState& state, const QList<QPointF>& points) {
    state.VertexCount = static_cast<std::int16_t>(points.size());
    for (int row = 0; row <= points.size(); ++row) {
        const QPointF& point = points[row % points.size()];
        state.VertexX[static_cast<std::size_t>(row)] = static_cast<float>(point.x());
        state.VertexY[static_cast<std::size_t>(row)] = static_cast<float>(point.y());
    }
}

void PrepareApplication() { ui::PrepareApplication(); }

}  // namespace testing
