#pragma once
// The child process of the site document benchmark: "--peak read|write <file>" reads (or
// reads and then writes) the document and prints its memory figures; "--peak make <file>
// <lines>" writes a document of about that many lines and "--peak bare <file>" runs the
// baselines on it (to profile with).
int RunPeakChild(int argc, char **argv);
