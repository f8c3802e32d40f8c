/*
 * Words the steps of the two animations, the walk round the polygon and the shrinking to a point.
 * The caller passes the step, vertex and running sum; no progress is kept here, so each sentence
 * depends on its arguments and the current language alone. Spoken sentences write degrees as 度,
 * while the two sum lines drawn in the figure use the ° sign.
 */
#include "text/ProofSentences.h"

#include "geometry/ProofAnimations.h"
#include "text/Sentences.h"

#include <QCoreApplication>

namespace ui {

namespace {

// Shared by both start sentences, so a changed shortcut is reworded in one place.
QString controlKeys() {
    return QCoreApplication::translate("ui::Sentences",
                                       "Ctrl+G で再生と一時停止、Ctrl+Shift+G で一歩ずつ、Ctrl+U で速さを変える");
}

}  // namespace

QString walkStartSentence() {
    return QCoreApplication::translate("ui::Sentences", "歩いて一回り。鉛筆が辺ＡＢの上で、Ｂの方を向いている。%1")
        .arg(controlKeys());
}

// The remainder closes the polygon: in a pentagon side 4 runs from Ｅ to vertex (4 + 1) % 5 = 0, Ａ.
// vertexCount must not be zero.
QString walkSideSentence(int side, int vertexCount) {
    return QCoreApplication::translate("ui::Sentences", "辺%1%2を進んだ")
        .arg(vertexLetter(side), vertexLetter((side + 1) % vertexCount));
}

// A negative readout changes the wording and also keeps its minus sign, so -27 is given as "-27度".
// Zero counts as an ordinary turn. `gathered` is printed as passed, so it must already include
// this turn.
QString walkTurnSentence(int vertex, int readout, int gathered) {
    if (readout < 0) {
        return QCoreApplication::translate("ui::Sentences", "頂点%1で反対向きに曲がった：%2度。ここまで %3度")
            .arg(vertexLetter(vertex))
            .arg(readout)
            .arg(gathered);
    }
    return QCoreApplication::translate("ui::Sentences", "頂点%1で %2度 曲がった。ここまで %3度")
        .arg(vertexLetter(vertex))
        .arg(readout)
        .arg(gathered);
}

QString walkEndSentence(int sum) {
    return QCoreApplication::translate("ui::Sentences",
                                       "辺ＡＢに戻って、はじめと同じ向き。曲がった角の和は %1度、ちょうど一回り")
        .arg(sum);
}

QString walkSumLine(int gathered) {
    return QCoreApplication::translate("ui::Sentences", "曲がった角の和 %1°").arg(gathered);
}

QString shrinkStartSentence() {
    return QCoreApplication::translate("ui::Sentences",
                                       "縮めて一点に。辺の向きと外角はそのままで、多角形を内側の一点に向けて縮める。%1")
        .arg(controlKeys());
}

// `step` counts from 0 through both halves, and the "/4" in the texts fits kShrinkSteps being 4.
// Then steps 0 to 2 say 3/4, 2/4 and 1/4, step 3 is the meeting at the point, and steps 4 to 7
// grow from 1/4 to 4/4. Changing the number of steps means changing these texts and their
// translations too.
QString shrinkStepSentence(int step, int sum) {
    if (step + 1 < geometry::kShrinkSteps) {
        return QCoreApplication::translate("ui::Sentences", "縮めた。大きさ %1/4")
            .arg(geometry::kShrinkSteps - step - 1);
    }
    if (step + 1 == geometry::kShrinkSteps) {
        return QCoreApplication::translate("ui::Sentences", "一点に集まった。外角が一点のまわりを埋めて一回り、%1度")
            .arg(sum);
    }
    return QCoreApplication::translate("ui::Sentences", "もどした。大きさ %1/4").arg(step + 1 - geometry::kShrinkSteps);
}

QString shrinkEndSentence(int sum) {
    return QCoreApplication::translate("ui::Sentences", "もとの大きさに戻った。外角の和は %1度").arg(sum);
}

QString shrinkSumLine(int sum) { return QCoreApplication::translate("ui::Sentences", "外角の和 %1°").arg(sum); }

QString animationStoppedSentence() { return QCoreApplication::translate("ui::Sentences", "動きの説明をやめた"); }
QString animationPausedSentence() { return QCoreApplication::translate("ui::Sentences", "一時停止"); }
QString animationPlayingSentence() { return QCoreApplication::translate("ui::Sentences", "再生"); }

QString animationSpeedSentence(int speed) {
    switch (speed) {
    case 0:
        return QCoreApplication::translate("ui::Sentences", "速さ ゆっくり");
    case 2:
        return QCoreApplication::translate("ui::Sentences", "速さ はやい");
    // Any other value is announced as normal speed, along with 1.
    default:
        return QCoreApplication::translate("ui::Sentences", "速さ ふつう");
    }
}

}  // namespace ui
