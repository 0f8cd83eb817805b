// The start of a session: the action of "Start" while no session runs.
#pragma once

#include "markup/tagged_text.h"
#include "runner/session/runner_state.h"

#include <string_view>
#include <vector>

namespace zolvaro {

// The question record of question `sourceNumber` of a tagged test text, as a
// session starts it: unanswered, no attempts, no answers, no seconds.
QuestionRecord startingQuestionRecord(const TaggedQuestion& question, int sourceNumber);

// The records and grid rows of a new session of the loaded test: the
// questions chosen and ordered by the order setting with picks from the
// state's generator, each read from CTHEME, and their grid labels.
void buildSessionQuestions(RunnerState& state);

// STARTTEMA: with a name in "txtFio" (not blanks only) builds the session's
// questions, fills the grid, starts the test clock when a time limit is
// enforced and switches the window into the session state. Without a name it
// shows "Отсутствует Фамилия И О !", puts the focus into the name box and
// changes nothing else.
void STARTTEMA();

// The window switched into the session state for the questions, TIME1 and
// NTMR1 already in `state`: "Stop", the test clock (showing the minutes left
// after NTMR1), the name box locked, the statistics and the grid; LTEMA true.
void enterSession(RunnerState& state);

} // namespace zolvaro
