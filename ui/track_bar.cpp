#include "track_bar.h"

TrackBar::TrackBar(int minimum, int maximum, QWidget* parent) : QSlider(Qt::Vertical, parent)
{
    setRange(minimum, maximum);
    // Qt draws a vertical slider's minimum at the bottom; turn it over.
    setInvertedAppearance(true);
    setInvertedControls(true);
    setSingleStep(1);
    setTickPosition(QSlider::TicksLeft);
    setTickInterval(maximum - minimum);
    connect(this, &QSlider::valueChanged, this, &TrackBar::Change);
}
