#include "tests/support/TestSupport.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QMouseEvent>

namespace testing {

QString FakeServices::InputBox(QWidget* /*owner*/, const QString& prompt, const QString& title) {
    prompts.push_back(prompt);
    titles.push_back(title);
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

void Pointer::press(QPointF at, Qt::MouseButton button) {
    held_ |= button;
    send(QEvent::MouseButtonPress, at, button, held_);
}

void Pointer::move(QPointF to) { send(QEvent::MouseMove, to, Qt::NoButton, held_); }

void Pointer::release(QPointF at, Qt::MouseButton button) {
    held_ &= ~Qt::MouseButtons(button);
    send(QEvent::MouseButtonRelease, at, button, held_);
}

void Pointer::send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, area_->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(area_, &event);
}

}  // namespace testing
