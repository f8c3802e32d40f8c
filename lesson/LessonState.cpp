/*
 * Compares records by overwriting a copy's pointer and ring places with the other's, then testing
 * equality.
 */
#include "lesson/LessonState.h"

namespace ui {

bool LessonRecord::sameLesson(const LessonRecord& other) const {
    LessonRecord a = *this;
    a.figure.LastX = other.figure.LastX;
    a.figure.LastY = other.figure.LastY;
    a.ringLeft = other.ringLeft;
    a.ringTop = other.ringTop;
    return a == other;
}

}  // namespace ui
