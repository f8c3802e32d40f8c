// The per-event work of the drawing area, each measured against a floor taken in the same run:
// one fill of an image the size of the drawing area, or another workload where a ratio between two
// cases is what matters.

#include "bench/BenchSupport.h"

#include "lesson/LessonHistory.h"
#include "render/DrawingSurface.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

namespace bench {

namespace {

// The floor of most rows: one fill of an image of the drawing area's size in device pixels (its
// size at the screen's device pixel ratio, QT_SCALE_FACTOR) and format.
class FillFloor {
public:
    FillFloor() : image_(render::DrawingSurface::deviceSize(qApp->devicePixelRatio()), QImage::Format_RGB32) {}
    void operator()() {
        color_ ^= 0x00010101U;  // never the same twice, so no fill can be skipped
        image_.fill(color_);
        benchmark::DoNotOptimize(image_.constBits());
    }

private:
    QImage image_;
    QRgb color_ = 0xFFFFFFFFU;
};

// Row 1: one move of a vertex drag, "nonClear" unticked, against one fill.
void DragMove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto window = MakeShownWindow();
    ChoosePolygon(*window, n);
    VertexDragger drag(*window, 1);
    FillFloor fill;
    Alternate(
        state, 1, [&] { drag.step(); }, fill, [] { ProcessPendingEvents(); });
}
BENCHMARK(DragMove)->DenseRange(3, 8)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The floor of row 2: a widget that shows the same image the same way and repaints all of it at
// every pointer move.
class BareImageWidget : public QWidget {
public:
    explicit BareImageWidget(const QImage& image) : image_(image) {
        setFixedSize(image.deviceIndependentSize().toSize());
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect area = event->rect();
        const double ratio = image_.devicePixelRatio();
        painter.drawImage(area.topLeft(), image_,
                          QRectF(area.left() * ratio, area.top() * ratio, area.width() * ratio, area.height() * ratio));
        ++paints;
    }
    void mouseMoveEvent(QMouseEvent* /*event*/) override { update(); }

private:
    const QImage& image_;
};

// Lets events run until the paint count `paints` has moved on from `before`.
void ProcessUntilPainted(const int& paints, int before) {
    while (paints == before) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void PostMove(QWidget* widget, QPointF position) {
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseMove, position, widget->mapToGlobal(position),
                                                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
}

// Row 2: a pointer move posted to the drawing area of the real window, processed until the area
// has painted, against the same for the bare widget; n vertices.
void MoveToScreen(benchmark::State& state) {
    auto window = MakeShownWindow();
    ChoosePolygon(*window, static_cast<int>(state.range(0)));
    QWidget* area = window->gamen;
    PaintCounter counter;
    area->installEventFilter(&counter);
    const double pressX = window->state().VertexX[1];
    const double pressY = window->state().VertexY[1];
    BareImageWidget bare(window->surface().image());
    bare.show();
    ProcessPendingEvents();
    // Taken after the bare widget has come up: a window that loses the focus ends the drag.
    window->gamen_MouseDown(1, static_cast<float>(pressX), static_cast<float>(pressY));
    if (window->state().GrabbedVertex == 0) {
        state.SkipWithError("no vertex taken");
        return;
    }
    DragPath path;
    std::int64_t step = path.firstMovingStep();
    std::int64_t bareStep = step;
    Alternate(
        state, 1,
        [&] {
            const int before = counter.paints;
            PostMove(area, QPointF(pressX + path.dx(step), pressY + path.dy(step)));
            path.advance(step);
            ProcessUntilPainted(counter.paints, before);
        },
        [&] {
            const int before = bare.paints;
            PostMove(&bare, QPointF(100 + path.dx(bareStep), 100 + path.dy(bareStep)));
            path.advance(bareStep);
            ProcessUntilPainted(bare.paints, before);
        },
        [] { ProcessPendingEvents(); });
    area->removeEventFilter(&counter);
}
BENCHMARK(MoveToScreen)->Arg(5)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Row 7: one frame of a moving explanation (0 the walk, 1 the shrink), its counter advanced as the
// timer advances it and processed until the drawing area has painted, against one move of a vertex
// drag in another window processed until its area has painted: a frame costs no more than a move.
void ProofFrame(benchmark::State& state) {
    auto shown = MakeShownWindow();
    QWidget* shownArea = shown->gamen;
    shown.form->findChild<QAction*>(state.range(0) == 0 ? "walkAction" : "shrinkAction")->trigger();
    auto dragged = MakeShownWindow();
    QWidget* dragArea = dragged->gamen;
    PaintCounter shownPaints;
    PaintCounter dragPaints;
    shownArea->installEventFilter(&shownPaints);
    dragArea->installEventFilter(&dragPaints);
    ProcessPendingEvents();
    const double pressX = dragged->state().VertexX[1];
    const double pressY = dragged->state().VertexY[1];
    dragged->gamen_MouseDown(1, static_cast<float>(pressX), static_cast<float>(pressY));
    if (dragged->state().GrabbedVertex == 0) {
        state.SkipWithError("no vertex taken");
        return;
    }
    DragPath path;
    std::int64_t step = path.firstMovingStep();
    Alternate(
        state, 1,
        [&] {
            const int before = shownPaints.paints;
            shown->advanceProof();
            ProcessUntilPainted(shownPaints.paints, before);
        },
        [&] {
            const int before = dragPaints.paints;
            PostMove(dragArea, QPointF(pressX + path.dx(step), pressY + path.dy(step)));
            path.advance(step);
            ProcessUntilPainted(dragPaints.paints, before);
        },
        [&] {
            ProcessPendingEvents();
            // From its end it starts again, untimed: every frame of the loop is one of the animation.
            if (shown->proofFrame() >= shown->proofFrameCount() - 1) {
                shown->restartProof();
            }
        });
    shownArea->removeEventFilter(&shownPaints);
    dragArea->removeEventFilter(&dragPaints);
}
BENCHMARK(ProofFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Row 3: dropping an angle figure in exterior-angle mode (its wedge is painted where it lies).
void FigureDrop(benchmark::State& state) {
    auto window = MakeShownWindow();
    window->Command7_Click();
    const float x = window->state().VertexX[2];
    const float y = window->state().VertexY[2];
    window->gamen_MouseDown(1, x, y);
    window->gamen_MouseMove(1, x - 150, y - 120);
    window->gamen_MouseUp(1, x - 150, y - 120);
    ProcessPendingEvents();
    FillFloor fill;
    Alternate(
        state, 1, [&] { window->gamen_MouseUp(1, x, y); }, fill,
        [&] {
            ProcessPendingEvents();
            window->gamen_MouseDown(1, x, y);  // takes the figure up again, untimed
        });
}
BENCHMARK(FigureDrop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Row 3: one pen segment across the whole drawing area, thin pen (width 3) or wide eraser (25).
void PenSegment(benchmark::State& state) {
    auto window = MakeShownWindow();
    window->Command3_Click();
    const int option = static_cast<int>(state.range(0));
    window->Option1[option]->setChecked(true);
    window->gamen_MouseDown(1, 5, 20);
    ProcessPendingEvents();
    FillFloor fill;
    bool forth = true;
    Alternate(
        state, 1,
        [&] {
            if (forth) {
                window->gamen_MouseMove(1, 840, 610);
            } else {
                window->gamen_MouseMove(1, 5, 20);
            }
            forth = !forth;
        },
        fill, [] { ProcessPendingEvents(); });
    state.counters["width"] = window->surface().drawWidth();
}
// Option1(0) is the thin red pen, width 3; Option1(7) the wide eraser, width 25.
BENCHMARK(PenSegment)->Arg(0)->Arg(7)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Row 3: one move of the straight-line tool while a line is being drawn (the rubber band).
void LineRubberBand(benchmark::State& state) {
    auto window = MakeShownWindow();
    window->Command5_Click();
    window->gamen_MouseDown(1, 10, 10);
    ProcessPendingEvents();
    FillFloor fill;
    DragPath path;
    std::int64_t step = 0;
    Alternate(
        state, 1,
        [&] {
            window->gamen_MouseMove(1, static_cast<float>(800 + path.dx(step)),
                                    static_cast<float>(600 + path.dy(step)));
            ++step;
        },
        fill, [] { ProcessPendingEvents(); });
}
BENCHMARK(LineRubberBand)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Row 4: a drag move of an unusual figure against one of the plain pentagon, side by side in two
// windows. 0: vertex far out at (1e6, -1e6); 1: "nonClear" ticked (trails pile up, 10,000 moves);
// 2: octagon, against the triangle instead of the pentagon.
void DragGrowth(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    auto subjectWindow = MakeShownWindow();
    auto floorWindow = MakeShownWindow();
    if (kind == 2) {
        ChoosePolygon(*subjectWindow, 8);
        ChoosePolygon(*floorWindow, 3);
    }
    VertexDragger subject(*subjectWindow, 1, 7);
    VertexDragger floor(*floorWindow, 1, 7);
    if (kind == 0) {
        const geometry::Point vertex = subjectWindow->state().vertex(1);
        subject.jump(1.0e6 - static_cast<double>(vertex.x), -1.0e6 - static_cast<double>(vertex.y));
    } else if (kind == 1) {
        subjectWindow->Check3->setChecked(true);
    }
    ProcessPendingEvents();
    if (subjectWindow->state().GrabbedVertex == 0 || floorWindow->state().GrabbedVertex == 0) {
        state.SkipWithError("a drag ended before it was timed");
        return;
    }
    Alternate(
        state, 1, [&] { subject.step(); }, [&] { floor.step(); }, [] { ProcessPendingEvents(); });
}
BENCHMARK(DragGrowth)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Row 4: resident memory after 1,000 and after 100,000 drag moves (a repaint every 64 moves).
void DragMemory(benchmark::State& state) {
    auto window = MakeShownWindow();
    VertexDragger drag(*window, 1, 3);
    const std::int64_t total = gSmoke ? 2000 : 100000;
    for (auto _ : state) {
        long afterFirst = 0;
        for (std::int64_t i = 1; i <= total; ++i) {
            drag.step();
            if (i % 64 == 0) {
                ProcessPendingEvents();
            }
            if (i == 1000) {
                ProcessPendingEvents();
                afterFirst = ResidentKiB();
            }
        }
        ProcessPendingEvents();
        const long afterAll = ResidentKiB();
        state.counters["rss_1k_kib"] = static_cast<double>(afterFirst);
        state.counters["rss_end_kib"] = static_cast<double>(afterAll);
        state.counters["moves"] = static_cast<double>(total);
        state.counters["growth_kib"] = static_cast<double>(afterAll - afterFirst);
    }
}
BENCHMARK(DragMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Row 6: the undo history's work for one step of a vertex drag (comparing the picture with the last
// step's, keeping what changed), after 8 moves of the drag, against one fill.
void UndoStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto window = MakeShownWindow();
    ChoosePolygon(*window, n);
    VertexDragger drag(*window, 1);
    ui::LessonHistory& history = window->history();
    FillFloor fill;
    Alternate(
        state, 1, [&] { history.record(); }, fill,
        [&] {
            for (int i = 0; i < 8; ++i) {
                drag.step();
            }
            ProcessPendingEvents();
        });
}
BENCHMARK(UndoStep)->Arg(5)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Row 6: what the undo history holds after 1,000 drags (each a step of 8 moves).
void UndoMemory(benchmark::State& state) {
    auto window = MakeShownWindow();
    VertexDragger drag(*window, 1, 5);
    ui::LessonHistory& history = window->history();
    for (auto _ : state) {
        for (int step = 0; step < 1000; ++step) {
            for (int i = 0; i < 8; ++i) {
                drag.step();
            }
            history.record();
        }
        ProcessPendingEvents();
        state.counters["steps"] = history.count();
        state.counters["step_kib"] = static_cast<double>(history.stepBytes()) / 1024.0;
        state.counters["base_kib"] = static_cast<double>(history.baseBytes()) / 1024.0;
    }
}
BENCHMARK(UndoMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

void RegisterTrails(std::int64_t moves) {
    benchmark::RegisterBenchmark("DragGrowth", DragGrowth)
        ->Arg(1)
        ->Iterations(moves)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
