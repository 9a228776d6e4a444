#pragma once
// The program's own version numbers, as the About box shows them and the panel log-in
// record carries them: major, minor, release and build.
struct tProgramVersion {
    int Major;
    int Minor;
    int Release;
    int Build;
};

tProgramVersion ProgramVersion();
