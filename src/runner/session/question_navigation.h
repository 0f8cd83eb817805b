// Moving between the questions of a session: closing the open question when
// the grid's current row changes (OTED) and opening the question of the
// current row (CLICKBIL). A question is open while "OtR" is enabled: the view
// shows its page "que.htm", "lblNQ" names it, the entry controls of its
// answer kind are shown and the question clock runs.
#pragma once

namespace zolvaro {

// OTED: reads the grid's current row into ROWQUE and, during a session,
// releases pressed choice buttons, stops the question clock, disables the
// hint labels and enables "OtR" only when `open` is true. With `open` false
// a question that was open gives way to the blank page and its caption is
// emptied; with `open` true the question clock label shows the question's
// seconds.
void OTED(bool open);

// CLICKBIL: opens the question of ROWQUE during a session: writes and shows
// its page, names it, builds the entry controls of its answer kind, offers
// the hint when allowed and the question has one, and starts the question
// clock. Locks the grid until the answer when the settings ask for it. A
// question judged as often as attempts are allowed stays closed with "Все
// попытки выбраны !". Before "Start" or with no current row nothing happens.
void CLICKBIL();

} // namespace zolvaro
