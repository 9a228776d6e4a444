#pragma once
// Work followed by its clean-up on every path: the clean-up runs after the work, also when
// the work raises (then whatever the clean-up raises is dropped and the work's exception
// goes on). Unlike a destructor, the clean-up may raise on the normal path.

template <class W, class F>
void KovWithFinish(W &&pWork, F &&pFinish)
{
    try {
        pWork();
    } catch (...) {
        try {
            pFinish();
        } catch (...) {
        }
        throw;
    }
    pFinish();
}
