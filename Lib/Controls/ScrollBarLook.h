#pragma once
// The look of every scroll bar of the program, kept in one place (a style over the
// platform's own, set on the application): the thumb is drawn darker than the groove it
// slides in, as a person looks for it. The platform's look draws it lighter than the groove,
// so that the groove reads as the thumb: with the last rows of a list shown, the "thumb"
// stood at the top, and a drag on it paged the other way.
namespace ScrollBarLook {

// Applies the look to every window of the run from now on (once; later calls do nothing).
void Install();

} // namespace ScrollBarLook
