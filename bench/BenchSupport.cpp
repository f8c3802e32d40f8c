/*
 * Builds the main windows the benchmarks run on and feeds them pointer input by calling their
 * handlers directly, with no events queued. A window comes up over desktop services that do
 * nothing, a polygon may be chosen, and a dragger then presses on a vertex and moves it along a
 * precomputed closed path. Repaints wait until pending events are processed.
 */
#include "bench/BenchSupport.h"

#include <QComboBox>

#include <unistd.h>
#include <fstream>
#include <random>

namespace bench {

bool gSmoke = false;

namespace {

class InertServices : public ui::PlatformServices {
public:
    // Answers at once with a null string, so a caller waiting for the callback still goes on.
    void askText(QWidget*, const QString&, const QString&, std::function<void(const QString&)> answered) override {
        answered(QString());
    }
    ui::PrintOutcome printWindow(QWidget*) override { return ui::PrintOutcome::NotPrinted; }
    void endProgram() override {}
    void showNotice(QWidget*, const QString&, const QString&) override {}
    ui::SaveOutcome saveFile(QWidget*, const QString&, const QString&, const QString&, const QByteArray&,
                             QString*) override {
        return ui::SaveOutcome::Cancelled;
    }
    void openFile(QWidget*, const QString&, const QString&, const QString&, const ui::OpenedFile&) override {}
    void copyImage(const QImage&, std::function<void(const QString&)>) override {}
};

}  // namespace

ShownWindow MakeShownWindow() {
    ShownWindow window;
    window.form = std::make_unique<ui::Form1>(std::make_unique<InertServices>());
    // The form lives on the heap, so its address holds when the struct is moved.
    window.access = std::make_unique<testing::Form1Access>(*window.form);
    window.form->show();
    ProcessPendingEvents();
    return window;
}

void ChoosePolygon(testing::Form1Access window, int n) {
    window.Combo1->setCurrentIndex(ui::Form1::polygonIndex(n));
    window.Combo1_Click();
    ProcessPendingEvents();
}

void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    // The second field counts pages: at 4096 bytes each, 2500 pages give 10000 KiB. An unreadable
    // file gives 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

DragPath::DragPath(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> step(-4, 4);
    constexpr int kHalf = kLength / 2;
    std::array<int, kHalf> stepX{};
    std::array<int, kHalf> stepY{};
    for (int i = 0; i < kHalf; ++i) {
        stepX[i] = step(random);
        stepY[i] = step(random);
    }
    // Out along the steps, then back along the same steps reversed, ending where it began.
    double x = 0;
    double y = 0;
    for (int i = 0; i < kLength; ++i) {
        if (i < kHalf) {
            x += stepX[i];
            y += stepY[i];
        } else {
            // With 512 steps, i = 256 takes back step 255 and i = 511 takes back step 0, which
            // leaves the offset at exactly zero.
            x -= stepX[kLength - 1 - i];
            y -= stepY[kLength - 1 - i];
        }
        offsetX_[i] = x;
        offsetY_[i] = y;
    }
}

VertexDragger::VertexDragger(testing::Form1Access window, int k, unsigned seed)
    : window_(window), path_(seed), pressX_(window.state().VertexX[k]), pressY_(window.state().VertexY[k]) {
    window_.gamen_MouseDown(1, static_cast<float>(pressX_), static_cast<float>(pressY_));
}

void VertexDragger::step() {
    window_.gamen_MouseMove(1, static_cast<float>(pressX_ + path_.dx(step_)),
                            static_cast<float>(pressY_ + path_.dy(step_)));
    ++step_;
}

void VertexDragger::jump(double dx, double dy) {
    // Shifting the press position, not the path, keeps the displacement in every later step.
    pressX_ += dx;
    pressY_ += dy;
    window_.gamen_MouseMove(1, static_cast<float>(pressX_ + path_.dx(step_)),
                            static_cast<float>(pressY_ + path_.dy(step_)));
}

}  // namespace bench
