#pragma once
// The compiled causes (record 30): for every input group and input state met in the
// cause-and-effect tree, which output objects start which action sequence in each of the
// four panel modes. The tree's walk sets the cursor values of tCELines; each change finds
// or makes the line of the (input, state) pair and, in it, the entry of the (sequence,
// output) pair, and stores the sequence for the mode in hand (or as the default).
#include <QStringList>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class tBrelmGlobalObject;
class tBrelmNode;

// One output entry of a line.
class tOPSequence {
public:
    int OPGroup = -1;
    int Sequence = -1; // the sequence the entry was made for
    std::array<int, 4> ModalSequence{-1, -1, -1, -1};
    int DefaultSeq = -1;

    void Record(int pMode, int pSequence);
    // "," and the output number, then per mode ",<sequence>" or ",-".
    QString Text() const;
};

// The output entries of one line, with the cursor of the entry being filled.
class tOPSequences {
public:
    void Update(int pModeSeq, int pMode, int pOPGroup);
    QString Text() const;

private:
    std::vector<std::unique_ptr<tOPSequence>> fItems;
    int fCurrModeSeq = -1;
    int fCurrMode = -1;
    int fOPGroup = -1;
    tOPSequence *fCurrSeq = nullptr;
};

class tCELine {
public:
    int IPGroup = -1;
    int IPGroupState = -1;
    tOPSequences OPSequences;

    // "30,<input>,<state>" and the entries.
    QString Text() const;
};

// The lines of one export and the walk's cursor (-1: unset).
class tCELines {
public:
    int CurrInputGroup() const { return fCurrInputGroup; }
    void SetCurrInputGroup(int p);
    int IPGroupState() const { return fIPGroupState; }
    void SetIPGroupState(int p);
    int CurrMode() const { return fCurrMode; }
    void SetCurrMode(int p);
    int OPGroup() const { return fOPGroup; }
    void SetOPGroup(int p);
    int CurrModeSeq() const { return fCurrModeSeq; }
    void SetCurrModeSeq(int p);

    // The trigger mode of the input group whose lines are made (-1: none); a state gives
    // the number it holds for that mode.
    int InputStyle() const { return fInputStyle; }
    void SetInputStyle(int p) { fInputStyle = p; }

    int Count() const { return int(fLines.size()); }
    // Appends one line per (input, state) pair, in the order the pairs were first met.
    void AddCELines(QStringList &pStrings) const;

    // Whether the walk takes pObject's branch on pPanel (the one thing in it that depends on
    // the panel). While pAnswers is set, each answer is appended to it in the order asked.
    using tAnswers = std::vector<std::pair<const tBrelmGlobalObject *, bool>>;
    bool ValidOnPanel(const tBrelmGlobalObject *pObject, const tBrelmNode *pPanel);
    void NoteAnswers(tAnswers *pAnswers) { fAnswers = pAnswers; }

private:
    void AddNewLine();
    void HandCursor();

    std::vector<std::unique_ptr<tCELine>> fLines;
    int fCurrInputGroup = -1;
    int fIPGroupState = -1;
    int fCurrMode = -1;
    int fOPGroup = -1;
    int fCurrModeSeq = -1;
    int fInputStyle = -1;
    tCELine *fCurrentCELine = nullptr;
    tAnswers *fAnswers = nullptr;
};

// Sets a cursor value for the span of a scope and puts it back to -1 after.
class tCECursorScope {
public:
    tCECursorScope(tCELines &pLines, void (tCELines::*pSetter)(int), int pValue)
        : fLines(pLines), fSetter(pSetter)
    {
        (fLines.*fSetter)(pValue);
    }
    ~tCECursorScope() { (fLines.*fSetter)(-1); }
    tCECursorScope(const tCECursorScope &) = delete;
    tCECursorScope &operator=(const tCECursorScope &) = delete;

private:
    tCELines &fLines;
    void (tCELines::*fSetter)(int);
};
