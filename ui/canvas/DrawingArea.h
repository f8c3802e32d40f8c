#pragma once
// The drawing area widget: shows the persistent image of the drawing surface, then draws the
// overlay line objects and the circle shape above it; child labels (vertex letters, the name label)
// lie above those. Pointer events arrive in pixels of the image as floating-point numbers, with the
// button as 1 left, 2 right, 4 middle; moves keep arriving while a button is held outside the area.
// When the release of a press can no longer arrive, the handler is told so (pointerLost).
// On a screen with a device pixel ratio other than 1 the image holds device pixels (see
// DrawingSurface.h) and is copied one to one; pointer positions stay in design pixels, fractions
// kept, and so do the repaint regions. A finger on a touch screen drags as the left button does:
// the touch points the area does not take arrive as Qt's synthesized mouse events.
// It takes the keyboard focus by Tab only, so that a click on it leaves the focus where it was.

#include "render/DrawingSurface.h"
#include "ui/canvas/DisplayFrames.h"
#include "ui/canvas/OverlayObjects.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void gamen_MouseDown(int Button, float X, float Y) = 0;
    virtual void gamen_MouseMove(int Button, float X, float Y) = 0;
    virtual void gamen_MouseUp(int Button, float X, float Y) = 0;
    // The drawing area will not see the release of whatever is held: a move came with no button
    // held, or a popup took the pointer. Arrives before the move that showed it.
    virtual void pointerLost() = 0;
    // A key pressed while the drawing area has the keyboard focus; true when it was used.
    virtual bool gamen_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift) = 0;
    // A key let go (not a release of the key's own repeat).
    virtual void gamen_KeyUp(int /*KeyCode*/, Qt::KeyboardModifiers /*Shift*/) {}
    // The drawing area lost the keyboard focus: no further key of a keyboard gesture will come.
    virtual void keyboardFocusLost() {}
};

class DrawingArea : public QWidget, public OverlayHost {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget* parent = nullptr);
    ~DrawingArea() override;

    // While a key press is handled: whether it is the key's own repeat, the key held down.
    bool keyRepeating() const { return keyRepeating_; }

    render::DrawingSurface& surface() { return surface_; }
    const render::DrawingSurface& surface() const { return surface_; }
    QSize areaSize() const override { return size(); }
    const render::DrawingSurface& areaSurface() const override { return surface_; }

    void setPointerHandler(PointerHandler* handler) { handler_ = handler; }

    // The scale at which a view draws the window (ScaledWindow), beyond the screen's own ratio: the
    // image holds the device pixels of both. 1 when the window is shown by itself.
    void setViewScale(double scale);
    // The view scale drawing areas made from now on start at: the program's, when it shows its
    // window through a view, so that the first figure is drawn at its scale rather than resampled.
    static void setStartingViewScale(double scale) { startingViewScale_ = scale; }
    // Every repaint of the area made whole: where the screen cannot repaint part of it exactly (a
    // browser's canvas at some scales, see app/WebMain.cpp).
    // There the children that fill their background (the vertex letters, the name) fill it in their
    // paint instead: Qt leaves an opaque child's rectangle, in device pixels, out of the area's
    // paint, and at a factor that is not whole the child does not paint all of those pixels itself
    // (a row along a letter's top at 1.9), which then stay transparent. A child that is not opaque
    // has the area painted under it.
    void setWholeRepaints(bool whole);

    // Overlay objects. Lines are drawn layer by layer, lowest first, and in creation order within a
    // layer; the grid goes in layer 0 so that it never covers the figure. The shape comes last.
    OverlayLine* createLine(QColor color, int width, int layer = 1);
    OverlayShape* createShape(QColor color, double left, double top, double width, double height);

    // Repaints the part of the screen whose image changed since the last call, and the areas marked
    // by updateArea() and updateLine() since then.
    void showImageChanges();
    // Where the platform hands the window to the screen in the display's own frames (the page's
    // animation frames): the changes are painted in the next such frame, not in the event loop after
    // it, so that each frame shows the latest pointer move, and the screen is told only their
    // region. Off by default: Qt's own scheduling of the paint. For drawing areas made from now on.
    static void setPaintInDisplayFrames(bool on) { paintInDisplayFrames_ = on; }
    // What showImageChanges() would repaint now, as bands of rows rather than one bounding box (so
    // that a long diagonal line does not make the whole area repaint); forgets it. Empty when none.
    QRegion takeChangedRegion();
    // Repaints an area given in image pixels (fractional; widened to whole pixels).
    void updateArea(const QRectF& area) override;
    // Repaints what a line from (x1, y1) to (x2, y2) covers, `margin` pixels either side of it: a
    // chain of small rectangles along the line, so that a long diagonal does not repaint the
    // whole box around it.
    void updateLine(double x1, double y1, double x2, double y2, double margin) override;

    // The mark of what the keyboard has chosen: a ring centred on `centre` (image pixels), shown only
    // while the drawing area has the keyboard focus. It lies above everything else and is no part of
    // the picture: the image, the printed page and what a mouse user sees never hold it.
    void setKeyboardMark(const QPointF& centre);
    void clearKeyboardMark();
    static constexpr double kMarkRadius = 14;
    // While one exists, the mark is left out of every paint of the area: for a grab or a render of
    // the picture (a print, a copy), which must hold what the picture shows and nothing else.
    class WithoutMark {
    public:
        explicit WithoutMark(DrawingArea* area) : area_(area), was_(area != nullptr && area->markHidden_) {
            if (area_ != nullptr) {
                area_->markHidden_ = true;
            }
        }
        ~WithoutMark() {
            if (area_ != nullptr) {
                area_->markHidden_ = was_;
            }
        }
        WithoutMark(const WithoutMark&) = delete;
        WithoutMark& operator=(const WithoutMark&) = delete;

    private:
        DrawingArea* area_;
        bool was_;
    };

    // Drawn above the overlay objects and below the keyboard's mark at every paint, in design pixels:
    // the lesson's views over the figure. Like the overlay objects they are no part of the image, but
    // part of the picture (a copy, a print). None by default; setting one repaints the whole area.
    void setViewPainter(std::function<void(QPainter&)> paint);

    // Qt button to the drawing area's code: 1 left, 2 right, 4 middle, 0 any other.
    static int buttonCode(Qt::MouseButton button);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The right button has its own meaning here: its context event goes nowhere. The keyboard's
    // (the menu key) goes on to the window.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Gives the surface the area's device pixel ratio (times the view's scale); true when that
    // changed it.
    bool followDevicePixelRatio();
    double deviceRatio() const;
    // Whether a child widget paints every pixel of its rectangle opaque, whatever lies below it.
    static bool coversAllOfItself(const QWidget& child);

    render::DrawingSurface surface_;
    bool keyRepeating_ = false;
    static constexpr qint64 kRepeatGap = 80;  // milliseconds; a key repeats 25 to 40 times a second
    int lastKey_ = 0;
    QElapsedTimer lastKeyTime_;
    // The screen's pixels to repaint: what the surface wrote, and where overlay objects moved.
    render::DrawingSurface::Mask screenChanges_;
    std::vector<QRect> regionRects_;  // reused by takeChangedRegion()
    struct LayeredLine {
        int layer;
        std::unique_ptr<OverlayLine> line;
    };
    std::vector<LayeredLine> lines_;
    std::vector<std::unique_ptr<OverlayShape>> shapes_;
    void requestFlush();
    static constexpr QEvent::Type kFlushEvent = static_cast<QEvent::Type>(QEvent::User + 1);

    std::function<void(QPainter&)> viewPainter_;
    PointerHandler* handler_ = nullptr;
    double viewScale_ = startingViewScale_;
    static inline double startingViewScale_ = 1.0;
    static inline bool paintInDisplayFrames_ = false;
    const bool inDisplayFrames_ = paintInDisplayFrames_;
    DisplayFrames* displayFrames_ = nullptr;  // where the area paints in the display's frames
    bool flushPending_ = false;
    bool wholeRepaints_ = false;
    void repaintPart(const QRegion& part);
    bool markShown_ = false;
    bool markHidden_ = false;
    QPointF markCentre_;
    QRectF markArea() const;
};

}  // namespace ui
