// The two moving explanations, 歩いて一回り (Ctrl+K) and 縮めて一点に (Ctrl+J): chosen frames checked by
// their pixels against the figure's true geometry (the pencil on each side facing along it, each turn
// gathered as a slice in its vertex's colour, the wedges of the shrunk figure where its scaled
// vertices stand and all round the point at the end); the controls and what is heard; off, the
// window as before; never a step of the lesson.
#include "tests/support/LessonFigures.h"
#include "tests/support/TestSupport.h"

#include "geometry/PolygonShape.h"
#include "geometry/ProofAnimations.h"
#include "geometry/WedgeGeometry.h"
#include "render/ProofPainting.h"
#include "ui/access/Announcer.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

using testing::TestWindow;

constexpr int kF = testing::Form1Access::kProofFramesPerStep;

QAction* actionNamed(TestWindow& w, const char* name) { return w.form->findChild<QAction*>(QLatin1String(name)); }

// The picture's pixel at a design point, at whatever ratio it was grabbed.
QRgb pixelAt(const QImage& picture, QPointF at) {
    const double scale = picture.devicePixelRatio();
    return picture.pixel(static_cast<int>(std::floor(at.x() * scale)), static_cast<int>(std::floor(at.y() * scale))) &
           0xFFFFFFU;
}

QRgb wedgeColour(int vertex) { return geometry::paletteColor(geometry::WedgeColor(vertex)); }

// A heading (degrees, counterclockwise with y up) as a unit step on the screen.
QPointF way(double degrees) {
    const double radians = degrees * M_PI / 180.0;
    return {std::cos(radians), -std::sin(radians)};
}

double headingOf(QPointF screenVector) { return std::atan2(-screenVector.y(), screenVector.x()) * 180.0 / M_PI; }

// Whether `heading` lies strictly inside the sweep from `start` (either way round).
bool within(double heading, double start, double sweep) {
    double along = std::remainder(heading - start, 360.0);
    if (sweep < 0) {
        along = -along;
        sweep = -sweep;
    }
    if (along < 0) {
        along += 360.0;
    }
    return along > 1.0 && along < sweep - 1.0;
}

int darkPixelsIn(const QImage& picture, const QRectF& box) {
    const double scale = picture.devicePixelRatio();
    int count = 0;
    for (int y = int(box.top() * scale); y < int(box.bottom() * scale); ++y) {
        for (int x = int(box.left() * scale); x < int(box.right() * scale); ++x) {
            count += qGray(picture.pixel(x, y)) < 96 ? 1 : 0;
        }
    }
    return count;
}

void addFigureRows() {
    QTest::addColumn<QList<QPointF>>("points");
    for (const testing::NamedFigure& figure : testing::LessonFigures(0)) {
        if (figure.name == QLatin1String("default 5") || figure.name == QLatin1String("default 8") ||
            figure.name == QLatin1String("dented pentagon") || figure.name == QLatin1String("clockwise pentagon")) {
            QTest::newRow(qPrintable(figure.name)) << figure.points;
        }
    }
}

}  // namespace

class ProofViewsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        w_ = std::make_unique<TestWindow>();
        w_->form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_->form.get()));
        said_ = std::make_unique<QSignalSpy>((*w_)->announcer, &ui::Announcer::announced);
    }
    void cleanup() {
        said_.reset();
        w_.reset();
    }

    void switching_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("start");
        QTest::newRow("walk") << int(Qt::Key_K) << "walkAction"
                              << "shrinkAction"
                              << "歩いて一回り。";
        QTest::newRow("shrink") << int(Qt::Key_J) << "shrinkAction"
                                << "walkAction"
                                << "縮めて一点に。";
    }
    // Off at start; switched on by its key it stands still at its first frame, drawn over an image it
    // never touches, and says how it is played; the other one switches it off; off, the picture is
    // the one from before, pixel for pixel. None of it is a step of the lesson.
    void switching() {
        QFETCH(int, key);
        QFETCH(QString, action);
        QFETCH(QString, other);
        QFETCH(QString, start);
        TestWindow& w = *w_;
        QAction* own = actionNamed(w, action.toLatin1());
        QAction* second = actionNamed(w, other.toLatin1());
        QVERIFY(own != nullptr && second != nullptr);
        QVERIFY(w.form->lessonMenu()->actions().contains(own));
        QVERIFY(!own->isChecked());
        QVERIFY(!actionNamed(w, "stepAction")->isEnabled());
        const QImage before = w.form->drawingPicture();
        const QImage imageBefore = w->surface().image();
        const ui::LessonState lessonBefore = w.form->captureLesson();
        const int historyBefore = w->history().stack().count();

        QTest::keyClick(w.form.get(), Qt::Key(key), Qt::ControlModifier);
        QVERIFY(own->isChecked());
        QVERIFY2(lastSaid().startsWith(start), qPrintable(lastSaid()));
        QVERIFY(lastSaid().contains(QStringLiteral("Ctrl+G")));
        QCOMPARE(w->proofFrame(), 0);
        QVERIFY(!w->proofTimer()->isActive());
        QVERIFY(w.form->drawingPicture() != before);
        QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->proofFrame(), kF);
        QCOMPARE(w->surface().image(), imageBefore);

        second->trigger();  // the other one from the menu
        QVERIFY(!own->isChecked());
        QVERIFY(second->isChecked());
        QTest::keyClick(w.form.get(), Qt::Key(key), Qt::ControlModifier);
        QTest::keyClick(w.form.get(), Qt::Key(key), Qt::ControlModifier);
        QVERIFY(!own->isChecked() && !second->isChecked());
        QCOMPARE(lastSaid(), QStringLiteral("動きの説明をやめた"));
        QCOMPARE(w.form->drawingPicture(), before);
        COMPARE_LESSONS(w.form->captureLesson(), lessonBefore);
        QCOMPARE(w->history().stack().count(), historyBefore);
    }

    void walkFrames_data() { addFigureRows(); }
    // On each side, halfway along it, the pencil's head stands where the side's midpoint and direction
    // put it; after each turn the disc holds that turn as a slice in the vertex's colour, starting
    // where the turns before it ended; at the end the slices fill the whole disc.
    void walkFrames() {
        QFETCH(QList<QPointF>, points);
        TestWindow& w = *w_;
        testing::SetFigure(w->state(), points);
        w.access->ComputeExteriorAngles();
        QTest::keyClick(w.form.get(), Qt::Key_K, Qt::ControlModifier);
        const int n = static_cast<int>(points.size());
        const QPointF centre = render::WalkSectorCentre();
        const double start = headingOf(points[1] - points[0]);
        const auto disc = [&](double heading) { return centre + way(heading) * 30.0; };

        const auto headAt = [&](int side) {
            const QPointF from = points[side];
            const QPointF along = points[(side + 1) % n] - from;
            const QPointF unit = along / std::hypot(along.x(), along.y());
            const QPointF across(-unit.y(), unit.x());
            const QPointF head = from + along / 2 + unit * (render::kPencilLength - 8.5);
            return std::array<QPointF, 2>{head + across * 4.5, head - across * 4.5};
        };
        // Before the pencil sets off its head is not yet halfway along ＡＢ, and no turn is gathered.
        const QImage first = w.form->drawingPicture();
        for (const QPointF& p : headAt(0)) {
            QVERIFY(pixelAt(first, p) != render::kPencilColor);
        }
        for (double h = 7.5; h < 360; h += 15) {
            QCOMPARE(pixelAt(first, disc(start + h)), QRgb(0xFFFFFF));
        }

        double gathered = 0;
        bool sameWay = true;
        for (int side = 0; side < n; ++side) {
            while (w->proofFrame() < 2 * side * kF + kF / 2) {
                w->advanceProof();
            }
            const QImage halfway = w.form->drawingPicture();
            for (const QPointF& p : headAt(side)) {
                QVERIFY2(pixelAt(halfway, p) == (render::kPencilColor & 0xFFFFFFU),
                         qPrintable(QStringLiteral("pencil on side %1 at %2, %3").arg(side).arg(p.x()).arg(p.y())));
            }
            const int vertex = (side + 1) % n;
            const double turn = testing::TrueExteriorTurn(points, vertex);
            QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);  // to the side's end
            QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);  // round the vertex
            QCOMPARE(w->proofFrame(), (2 * side + 2) * kF);
            const QImage turned = w.form->drawingPicture();
            // Its slice, from where the turns before it ended, 4 degrees in from either edge; beyond
            // it nothing yet while every turn so far went the same way.
            const double inward = turn > 0 ? 4.0 : -4.0;
            if (std::fabs(turn) >= 10) {
                for (double h :
                     {start + gathered + inward, start + gathered + turn / 2, start + gathered + turn - inward}) {
                    QVERIFY2(pixelAt(turned, disc(h)) == wedgeColour(vertex),
                             qPrintable(QStringLiteral("the turn at vertex %1, at %2").arg(vertex).arg(h)));
                }
            }
            gathered += turn;
            sameWay = sameWay && turn * gathered > 0;
            if (sameWay && std::fabs(gathered) < 355) {
                QCOMPARE(pixelAt(turned, disc(start + gathered + inward)), QRgb(0xFFFFFF));
            }
        }
        QCOMPARE(w->proofFrame(), 2 * n * kF);
        const QImage end = w.form->drawingPicture();
        for (double h = 7.5; h < 360; h += 15) {
            QVERIFY2(pixelAt(end, disc(start + h)) != QRgb(0xFFFFFF), qPrintable(QStringLiteral("at %1").arg(h)));
        }
    }

    void shrinkFrames_data() { addFigureRows(); }
    // At scale 1, 1/2 on the way in, 0 and 1/2 on the way out, every vertex's wedge in its colour
    // between the extension of the side arriving and the side leaving, at the vertex scaled about the
    // point inside; at 0 the wedges fill the whole circle round the point, and the sum is written
    // under it.
    void shrinkFrames() {
        QFETCH(QList<QPointF>, points);
        TestWindow& w = *w_;
        testing::SetFigure(w->state(), points);
        w.access->ComputeExteriorAngles();
        QTest::keyClick(w.form.get(), Qt::Key_J, Qt::ControlModifier);
        const int n = static_cast<int>(points.size());
        const geometry::PointD inside = geometry::PointInside(w->state());
        const QPointF centre(inside.x, inside.y);
        const QRectF sumBox = render::ShrinkSumBox(geometry::PlanShrink(w->state(), kF));

        const QList<QPair<int, double>> frames = {{0, 1.0}, {2 * kF, 0.5}, {4 * kF, 0.0}, {6 * kF, 0.5}, {8 * kF, 1.0}};
        int darkAtHalf = 0;
        for (const auto& [frame, scale] : frames) {
            while (w->proofFrame() < frame) {
                QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
            }
            QCOMPARE(w->proofFrame(), frame);
            const QImage picture = w.form->drawingPicture();
            for (int i = 0; i < n; ++i) {
                const QPointF arriving = points[i] - points[(i + n - 1) % n];
                const double turn = testing::TrueExteriorTurn(points, i);
                const double middle = headingOf(arriving) + turn / 2;
                bool coveredLater = false;  // at the point, by a wedge drawn after this one
                for (int j = i + 1; j < n && scale == 0.0; ++j) {
                    coveredLater = coveredLater || within(middle, headingOf(points[j] - points[j - 1]),
                                                          testing::TrueExteriorTurn(points, j));
                }
                if (std::fabs(turn) < 12 || coveredLater) {
                    continue;
                }
                const QPointF apex = centre + (points[i] - centre) * scale;
                QVERIFY2(pixelAt(picture, apex + way(middle) * (render::kShrinkWedgeRadius * 0.6)) == wedgeColour(i),
                         qPrintable(QStringLiteral("wedge %1 at frame %2").arg(i).arg(frame)));
            }
            if (scale == 0.5 && frame < 4 * kF) {
                darkAtHalf = darkPixelsIn(picture, sumBox);
            }
            if (scale == 0.0) {
                for (double h = 7.5; h < 360; h += 15) {
                    QVERIFY2(pixelAt(picture, centre + way(h) * 20.0) != QRgb(0xFFFFFF),
                             qPrintable(QStringLiteral("round the point at %1").arg(h)));
                }
                QVERIFY(darkPixelsIn(picture, sumBox) > darkAtHalf + 20);
            }
        }
    }

    void heard_data() {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<int>("dent");  // the vertex turned the other way, or -1
        QTest::newRow("default pentagon") << QList<QPointF>() << -1;
        QTest::newRow("dented pentagon") << QList<QPointF>{{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}}
                                         << 4;
    }
    // Each step is heard when it is done: the side walked, the turn by the vertex's readout as the
    // window shows it and the readouts gathered so far (a dent's turn said as the other way, below
    // 0), and at the end the way back onto ＡＢ with the sum 360.
    void heard() {
        QFETCH(QList<QPointF>, points);
        QFETCH(int, dent);
        TestWindow& w = *w_;
        if (!points.isEmpty()) {
            testing::SetFigure(w->state(), points);
            w.access->ComputeExteriorAngles();
        }
        const int n = w->state().VertexCount;
        const auto readout = [&](int i) { return geometry::parseCaption(w->readoutCaptions().rows[i].view()); };
        QTest::keyClick(w.form.get(), Qt::Key_K, Qt::ControlModifier);
        int gathered = 0;
        for (int side = 0; side < n; ++side) {
            QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(lastSaid(),
                     QStringLiteral("辺%1%2を進んだ").arg(QChar(0xFF21 + side)).arg(QChar(0xFF21 + (side + 1) % n)));
            QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
            const int vertex = (side + 1) % n;
            gathered += readout(vertex);
            const QString sentence = lastSaid();
            const QString turn = vertex == dent ? QStringLiteral("頂点%1で反対向きに曲がった：%2度。ここまで %3度")
                                                : QStringLiteral("頂点%1で %2度 曲がった。ここまで %3度");
            QVERIFY2(sentence.startsWith(turn.arg(QChar(0xFF21 + vertex)).arg(readout(vertex)).arg(gathered)),
                     qPrintable(sentence));
            if (vertex == dent) {
                QVERIFY(readout(vertex) < 0);
            }
        }
        QCOMPARE(gathered, 360);
        QVERIFY2(lastSaid().endsWith(
                     QStringLiteral("。辺ＡＢに戻って、はじめと同じ向き。曲がった角の和は 360度、ちょうど一回り")),
                 qPrintable(lastSaid()));
        // A step from the end starts again.
        QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->proofFrame(), 0);

        QTest::keyClick(w.form.get(), Qt::Key_J, Qt::ControlModifier);
        QStringList shrink;
        for (int step = 0; step < 8; ++step) {
            QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
            shrink << lastSaid();
        }
        QCOMPARE(shrink, QStringList({"縮めた。大きさ 3/4", "縮めた。大きさ 2/4", "縮めた。大きさ 1/4",
                                      "一点に集まった。外角が一点のまわりを埋めて一回り、360度", "もどした。大きさ 1/4",
                                      "もどした。大きさ 2/4", "もどした。大きさ 3/4",
                                      "もとの大きさに戻った。外角の和は 360度"}));
    }

    // Played, the timer moves the counter on and every step is heard as it ends; paused, it stays; the
    // speed changes the timer, said; played to the end it stops there, and played again starts over.
    void playPauseAndSpeed() {
        TestWindow& w = *w_;
        QTest::keyClick(w.form.get(), Qt::Key_K, Qt::ControlModifier);
        QSignalSpy heard(w->announcer, &ui::Announcer::announced);
        QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(lastSaid(), QStringLiteral("再生"));
        QVERIFY(w->proofTimer()->isActive());
        QCOMPARE(w->proofTimer()->interval(), 40);
        QTRY_VERIFY(w->proofFrame() > 2);
        QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(lastSaid(), QStringLiteral("一時停止"));
        const int paused = w->proofFrame();
        QTest::qWait(200);
        QCOMPARE(w->proofFrame(), paused);

        QStringList speeds;
        for (int k = 0; k < 3; ++k) {
            QTest::keyClick(w.form.get(), Qt::Key_U, Qt::ControlModifier);
            speeds << QStringLiteral("%1 %2").arg(lastSaid()).arg(w->proofTimer()->interval());
        }
        QCOMPARE(speeds, QStringList({"速さ はやい 20", "速さ ゆっくり 80", "速さ ふつう 40"}));
        QTest::keyClick(w.form.get(), Qt::Key_U, Qt::ControlModifier);  // fast

        heard.clear();
        QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier);
        const int last = 2 * w->state().VertexCount * kF;
        QTRY_COMPARE_WITH_TIMEOUT(w->proofFrame(), last, 10000);
        QVERIFY(!w->proofTimer()->isActive());
        QStringList sentences;
        for (const QList<QVariant>& arguments : heard) {
            sentences << arguments.at(0).toString();
        }
        // From where it was paused: "再生", then one sentence for each step still to end.
        QCOMPARE(sentences.size(), 1 + 2 * w->state().VertexCount - paused / kF);
        QVERIFY2(sentences.last().contains(QStringLiteral("曲がった角の和は 360度")), qPrintable(sentences.last()));
        QTest::keyClick(w.form.get(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(w->proofFrame() < kF);
    }

private:
    // The sentence the window announced last, empty before the first.
    QString lastSaid() const { return said_->isEmpty() ? QString() : said_->last().at(0).toString(); }

    std::unique_ptr<TestWindow> w_;
    std::unique_ptr<QSignalSpy> said_;
};

EXTERIOR_ANGLES_TEST_MAIN(ProofViewsTest)
#include "tst_proof_views.moc"
