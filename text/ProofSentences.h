#pragma once
// The texts of the two moving explanations, 歩いて一回り and 縮めて一点に, shown and heard, in the
// interface's language. Each is heard when it starts, at the end of every step and when it ends.

#include <QString>

namespace ui {

// Said when the walk is switched on: where the pencil stands and the keys that move it.
QString walkStartSentence();
// The end of a step of the walk: a side walked ("辺ＡＢを進んだ"), or a turn at `vertex` by its
// readout, the turns gathered so far after it. A turn the other way (a dent's) is said so.
QString walkSideSentence(int side, int vertexCount);
QString walkTurnSentence(int vertex, int readout, int gathered);
// Said after the last turn: back on ＡＢ facing the same way, the turns adding up to `sum`.
QString walkEndSentence(int sum);
// Drawn beside the disc of the gathered turns.
QString walkSumLine(int gathered);

QString shrinkStartSentence();
// The end of step `step` (0 … 7): smaller, the wedges met at the point, larger again.
QString shrinkStepSentence(int step, int sum);
QString shrinkEndSentence(int sum);
// Drawn under the point once the wedges have met there.
QString shrinkSumLine(int sum);

// Said when either is switched off, when it is paused or played, and at a change of speed.
QString animationStoppedSentence();
QString animationPausedSentence();
QString animationPlayingSentence();
QString animationSpeedSentence(int speed);  // 0 slow, 1 normal, 2 fast

}  // namespace ui
