// The lesson's views over the figure. 内角も表示: off at start and then the window as without it,
// switched by its key and its menu item as one step of the lesson, drawn where the interior angles
// are and following a drag, heard, kept in the lesson file, and a notice instead of numbers while two
// sides cross. 三角形に分ける: the diagonals and tints from the chosen vertex, or the next one that
// sees every other, the table, heard.
#include "tests/support/TestSupport.h"

#include "geometry/InteriorAngles.h"
#include "render/InteriorAnglePainting.h"
#include "render/RegularNotePainting.h"
#include "render/TrianglePainting.h"
#include "ui/access/Announcer.h"
#include "lesson/LessonFile.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

using testing::TestWindow;
using testing::VertexAt;

void pressInteriorKey(TestWindow& w) { QTest::keyClick(w.form.get(), Qt::Key_I, Qt::ControlModifier); }
void pressTrianglesKey(TestWindow& w) { QTest::keyClick(w.form.get(), Qt::Key_D, Qt::ControlModifier); }

QAction* interiorAction(TestWindow& w) { return w.form->findChild<QAction*>(QStringLiteral("interiorAction")); }

// Dark pixels of the drawing area's picture within `radius` of `at` (design pixels).
int darkPixelsNear(const QImage& picture, QPointF at, double radius) {
    const double scale = picture.devicePixelRatio();
    int count = 0;
    for (int y = int((at.y() - radius) * scale); y <= int((at.y() + radius) * scale); ++y) {
        for (int x = int((at.x() - radius) * scale); x <= int((at.x() + radius) * scale); ++x) {
            if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height() && qGray(picture.pixel(x, y)) < 96) {
                ++count;
            }
        }
    }
    return count;
}

// The point on vertex i's interior arc halfway round it.
QPointF arcMiddle(const geometry::FigureState& state, int i) {
    const QPointF vertex(state.VertexX[i], state.VertexY[i]);
    const QPointF readout = render::InteriorReadoutCentre(state, i);
    const QPointF towards = readout - vertex;
    return vertex + towards * (render::kInteriorArcRadius / std::hypot(towards.x(), towards.y()));
}

}  // namespace

class LessonViewsTest : public QObject {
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

    // Off at start; on, the arc and the readout of every vertex are drawn where they belong, on top
    // of an unchanged image; off again, the picture is the one from before, pixel for pixel.
    void switchedByKeyAndMenu() {
        TestWindow& w = *w_;
        QAction* action = interiorAction(w);
        QVERIFY(action != nullptr);
        QVERIFY(!action->isChecked());
        QVERIFY(w.form->lessonMenu()->actions().contains(action));
        const QImage before = w.form->drawingPicture();
        const QImage imageBefore = w->surface().image();

        pressInteriorKey(w);
        QVERIFY(action->isChecked());
        const QImage shown = w.form->drawingPicture();
        QVERIFY(shown != before);
        QCOMPARE(w->surface().image(), imageBefore);
        const int n = w->state().VertexCount;
        for (int i = 0; i < n; ++i) {
            QVERIFY2(darkPixelsNear(shown, arcMiddle(w->state(), i), 1.5) >
                         darkPixelsNear(before, arcMiddle(w->state(), i), 1.5),
                     qPrintable(QStringLiteral("arc of vertex %1").arg(i)));
            const QPointF readout = render::InteriorReadoutCentre(w->state(), i);
            QVERIFY2(darkPixelsNear(shown, readout, 6) > darkPixelsNear(before, readout, 6) + 5,
                     qPrintable(QStringLiteral("readout of vertex %1").arg(i)));
        }
        const QPointF sumLine = render::InteriorSumBox().topLeft() + QPointF(60, 12);
        QVERIFY(darkPixelsNear(shown, sumLine, 8) > darkPixelsNear(before, sumLine, 8));

        action->trigger();  // the menu item
        QVERIFY(!action->isChecked());
        QCOMPARE(w.form->drawingPicture(), before);
    }

    // The marks follow a drag: drawn at the vertex's new place, gone from the old one.
    void followsADrag() {
        TestWindow& w = *w_;
        pressInteriorKey(w);
        const QPointF oldArc = arcMiddle(w->state(), 1);
        const QImage atStart = w.form->drawingPicture();
        testing::Drag(*w.access, VertexAt(*w.access, 1), VertexAt(*w.access, 1) + QPointF(-100, -60));
        const QImage moved = w.form->drawingPicture();
        const QPointF newArc = arcMiddle(w->state(), 1);
        QVERIFY(darkPixelsNear(moved, newArc, 1.5) > 0);
        QVERIFY(darkPixelsNear(moved, oldArc, 1.5) < darkPixelsNear(atStart, oldArc, 1.5));
    }

    // On: the sum and every vertex's readout; at a dent the readout above 180, said so. A move of a
    // vertex adds its interior readout to the move's sentence.
    void heard() {
        TestWindow& w = *w_;
        testing::SetFigure(w->state(), {{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}});
        w.access->ComputeExteriorAngles();
        pressInteriorKey(w);
        const QString sentence = lastSaid();
        QVERIFY2(sentence.startsWith(QStringLiteral("内角を表示。内角の和は 180 × (5 − 2) = 540度。")),
                 qPrintable(sentence));
        QVERIFY2(sentence.contains(QStringLiteral("∠Ａ 44度")), qPrintable(sentence));
        QVERIFY2(sentence.contains(QStringLiteral("∠Ｅ 207度、180度より大きい")), qPrintable(sentence));
        QVERIFY2(!sentence.contains(QStringLiteral("∠Ａ 44度、180度より大きい")), qPrintable(sentence));

        w->gamen->setFocus();
        QTest::keyClick(w->gamen, Qt::Key_2);
        QTest::keyClick(w->gamen, Qt::Key_Left);
        const geometry::InteriorReadouts readouts = geometry::ComputeInteriorReadouts(w->state(), w->readoutCaptions());
        const QString move = lastSaid();
        // The interior angle follows the vertex's readouts; the place in the drawing area comes last.
        QVERIFY2(move.contains(QStringLiteral("。内角 %1度。左から").arg(readouts.values[1])), qPrintable(move));

        pressInteriorKey(w);
        QCOMPARE(lastSaid(), QStringLiteral("内角の表示をやめた"));
    }

    // Two sides cross: no arcs and no numbers, the notice in their place, shown and said.
    void crossedFigure() {
        TestWindow& w = *w_;
        testing::SetFigure(w->state(), {{200, 100}, {600, 500}, {600, 100}, {200, 500}});
        w.access->ComputeExteriorAngles();
        const QImage before = w.form->drawingPicture();
        pressInteriorKey(w);
        QCOMPARE(lastSaid(), QStringLiteral("内角を表示。辺が交わっているので、内角は決まりません"));
        const QImage shown = w.form->drawingPicture();
        const QPointF notice = render::InteriorSumBox().topLeft() + QPointF(60, 12);
        QVERIFY(darkPixelsNear(shown, notice, 8) > darkPixelsNear(before, notice, 8));
        for (int i = 0; i < 4; ++i) {
            const QPointF readout = render::InteriorReadoutCentre(w->state(), i);
            QCOMPARE(darkPixelsNear(shown, readout, 6), darkPixelsNear(before, readout, 6));
        }
        testing::Drag(*w.access, VertexAt(*w.access, 3), {200, 50});  // now a simple figure again
        const QString move = lastSaid();
        QVERIFY2(move.contains(QStringLiteral("。内角 ")), qPrintable(move));
    }

    // Kept in the lesson file and opened again; a file written before the view existed opens with it
    // off.
    void keptInTheLessonFile() {
        TestWindow& w = *w_;
        pressInteriorKey(w);
        const ui::LessonState lesson = w.form->captureLesson();
        QVERIFY(lesson.record.interiorShown);
        QVERIFY(!lesson.record.trianglesShown);
        const QByteArray bytes = ui::encodeLessonFile(lesson);
        ui::LessonState read;
        QString error;
        QVERIFY2(ui::decodeLessonFile(bytes, &read, &error), qPrintable(error));
        QVERIFY(read.record.interiorShown);

        TestWindow other;
        other.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.form.get()));
        QVERIFY(other.form->restoreLesson(read));
        QVERIFY(interiorAction(other)->isChecked());
        QCOMPARE(other.form->drawingPicture(), w.form->drawingPicture());

        // The same file as the program wrote it before: no such field in the record.
        QByteArray older = bytes;
        const QByteArray field = "\"interiorShown\":true,";
        const QByteArray compact = "\"interiorShown\": true,";
        const qsizetype at = older.indexOf(field) >= 0 ? older.indexOf(field) : older.indexOf(compact);
        QVERIFY2(at >= 0, "the field as the file spells it");
        // Blanks in its place keep every length the file states.
        older.replace(at, older.indexOf(',', at) + 1 - at, QByteArray(older.indexOf(',', at) + 1 - at, ' '));
        QVERIFY2(ui::decodeLessonFile(older, &read, &error), qPrintable(error));
        QVERIFY(!read.record.interiorShown);
    }

    // The default pentagon from Ａ: dashed diagonals to Ｃ and Ｄ, three triangles each in its tint (the
    // neighbours told apart), the line and the table; both views together, and off again as before.
    void trianglesFromTheChosenVertex() {
        TestWindow& w = *w_;
        const QImage before = w.form->drawingPicture();
        QAction* action = w.form->findChild<QAction*>(QStringLiteral("trianglesAction"));
        QVERIFY(action != nullptr && !action->isChecked());
        pressTrianglesKey(w);
        QVERIFY(action->isChecked());
        QCOMPARE(
            lastSaid(),
            QStringLiteral("三角形に分ける。頂点Ａから対角線 2 本で、三角形 3 個。内角の和は 180 × (5 − 2) = 540度"));
        const QImage shown = w.form->drawingPicture();
        const QPointF a = VertexAt(*w.access, 0);
        for (int end : {2, 3}) {
            const QPointF along = a + (VertexAt(*w.access, end) - a) * 0.4;
            QVERIFY2(darkPixelsNear(shown, along, 2) > 0 && darkPixelsNear(before, along, 2) == 0,
                     qPrintable(QStringLiteral("diagonal to %1").arg(end)));
        }
        QList<QRgb> tints;
        for (int k = 0; k < 3; ++k) {
            const QPointF centre = (a + VertexAt(*w.access, k + 1) + VertexAt(*w.access, k + 2)) / 3;
            const QRgb tint = shown.pixel((centre * shown.devicePixelRatio()).toPoint());
            QVERIFY(tint != qRgb(255, 255, 255));
            tints << tint;
        }
        QVERIFY(tints[0] != tints[1] && tints[1] != tints[2]);
        const QRectF table = render::TriangleTableBox();
        QVERIFY(darkPixelsNear(shown, table.center(), 30) > darkPixelsNear(before, table.center(), 30));
        const QPointF sumLine = render::TriangleSumBox().topLeft() + QPointF(40, 12);
        QVERIFY(darkPixelsNear(shown, sumLine, 8) > darkPixelsNear(before, sumLine, 8));

        pressInteriorKey(w);  // both at once: the interior readouts drawn over the tints
        const QPointF readout = render::InteriorReadoutCentre(w->state(), 2);
        QVERIFY(darkPixelsNear(w.form->drawingPicture(), readout, 6) > darkPixelsNear(shown, readout, 6) + 5);
        pressInteriorKey(w);
        QCOMPARE(w.form->drawingPicture(), shown);
        pressTrianglesKey(w);
        QCOMPARE(lastSaid(), QStringLiteral("三角形に分けるのをやめた"));
        QCOMPARE(w.form->drawingPicture(), before);
    }

    // The vertex chosen from the keyboard is the apex; where the dent hides a vertex from it, the
    // next vertex round that sees every other; none for a crossed figure, said so.
    void apexChoice() {
        TestWindow& w = *w_;
        w->gamen->setFocus();
        QTest::keyClick(w->gamen, Qt::Key_3);
        pressTrianglesKey(w);
        QVERIFY2(lastSaid().contains(QStringLiteral("頂点Ｃから")), qPrintable(lastSaid()));
        pressTrianglesKey(w);

        QTest::keyClick(w->gamen, Qt::Key_Escape);
        testing::SetFigure(w->state(), {{400, 100}, {200, 350}, {275, 500}, {550, 500}, {420, 300}});
        w.access->ComputeExteriorAngles();
        pressTrianglesKey(w);
        QVERIFY2(lastSaid().contains(QStringLiteral("頂点Ｂから")), qPrintable(lastSaid()));
        pressTrianglesKey(w);

        testing::SetFigure(w->state(), {{200, 100}, {600, 500}, {600, 100}, {200, 500}});
        w.access->ComputeExteriorAngles();
        pressTrianglesKey(w);
        QCOMPARE(lastSaid(), QStringLiteral("三角形に分ける。一つの頂点からの対角線では三角形に分けられません"));
    }

    // The heptagon made regular where it stands: equal sides, the readouts adding up to 360 and
    // each within a degree of 360 ÷ 7, the sides and letters moved with the vertices, the sentence
    // with 51.4; refused, with nothing changed, while a mode is on.
    void madeRegular() {
        TestWindow& w = *w_;
        QTest::keyClick(w->Combo1, Qt::Key_Down);
        QTest::keyClick(w->Combo1, Qt::Key_Down);
        QCOMPARE(int(w->state().VertexCount), 7);
        const QPointF letterOffset = QPointF(w->Label2[3]->left(), w->Label2[3]->top()) - VertexAt(*w.access, 3);
        QTest::keyClick(w.form.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(
            lastSaid(),
            QStringLiteral("正多角形にした。一つの外角 = 360 ÷ 7 ≈ 51.4度。表示は整数なので、端数は最後の頂点に入る"));
        const double side =
            std::hypot(w->state().VertexX[1] - w->state().VertexX[0], w->state().VertexY[1] - w->state().VertexY[0]);
        int sum = 0;
        for (int i = 0; i < 7; ++i) {
            const QPointF p = VertexAt(*w.access, i);
            const QPointF q = VertexAt(*w.access, (i + 1) % 7);
            QVERIFY(std::fabs(std::hypot(q.x() - p.x(), q.y() - p.y()) - side) < 1e-2);
            QCOMPARE(w->Line1[i]->x1(), p.x());
            QCOMPARE(w->Line1[i]->y2(), q.y());
            const int readout = geometry::parseCaption(w->readoutCaptions().rows[i].view());
            QVERIFY(i == 6 || std::abs(readout - 51) <= 1);
            sum += readout;
        }
        QCOMPARE(sum, 360);
        const QPointF letterNow = QPointF(w->Label2[3]->left(), w->Label2[3]->top()) - VertexAt(*w.access, 3);
        QVERIFY(std::hypot(letterNow.x() - letterOffset.x(), letterNow.y() - letterOffset.y()) < 1e-3);

        QTest::keyClick(w->Combo1, Qt::Key_Up);  // the hexagon: whole
        QTest::keyClick(w.form.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(lastSaid(), QStringLiteral("正多角形にした。一つの外角 = 360 ÷ 6 = 60度"));

        testing::click(w->Command5);  // 直線
        const ui::LessonState before = w.form->captureLesson();
        QTest::keyClick(w.form.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(lastSaid(), QStringLiteral("メモ、直線、外角のときは正多角形にできません"));
        COMPARE_LESSONS(w.form->captureLesson(), before);
    }

    void regularNote_data() {
        QTest::addColumn<int>("downs");  // presses of Down in the polygon list from the pentagon
        QTest::addColumn<QString>("note");
        QTest::newRow("pentagon, whole") << 0 << "一つの外角 = 360 ÷ 5 = 72度";
        QTest::newRow("heptagon, to one decimal") << 2 << "一つの外角 = 360 ÷ 7 ≈ 51.4度";
    }
    // 一つの外角を表示 (Ctrl+Shift+E): the note for the current n drawn at the lower left and said; one
    // step of the lesson, undone as one; kept in the lesson file.
    void regularNote() {
        QFETCH(int, downs);
        QFETCH(QString, note);
        TestWindow& w = *w_;
        for (int k = 0; k < downs; ++k) {
            QTest::keyClick(w->Combo1, Qt::Key_Down);
        }
        const QImage before = w.form->drawingPicture();
        const int steps = w->history().stack().index();
        QTest::keyClick(w.form.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QAction* action = w.form->findChild<QAction*>(QStringLiteral("regularNoteAction"));
        QVERIFY(action != nullptr && action->isChecked());
        QCOMPARE(lastSaid(), note);
        const QImage shown = w.form->drawingPicture();
        const QPointF line = render::RegularNoteBox().topLeft() + QPointF(60, 12);
        QVERIFY(darkPixelsNear(shown, line, 8) > darkPixelsNear(before, line, 8) + 5);
        QVERIFY(w.form->captureLesson().record.regularNoteShown);
        QCOMPARE(w->history().stack().index(), steps + 1);
        w.form->undo();
        QVERIFY(!action->isChecked());
        QCOMPARE(w.form->drawingPicture(), before);
    }

private:
    // The sentence the window announced last, empty before the first.
    QString lastSaid() const { return said_->isEmpty() ? QString() : said_->last().at(0).toString(); }

    std::unique_ptr<TestWindow> w_;
    std::unique_ptr<QSignalSpy> said_;
};

EXTERIOR_ANGLES_TEST_MAIN(LessonViewsTest)
#include "tst_lesson_views.moc"
