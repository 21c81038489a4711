// The test classes of the widget test program, each run by main().
#pragma once

int RunFloatEditTests(int argc, char** argv);
int RunSteppingTests(int argc, char** argv);
int RunSpinButtonTests(int argc, char** argv);
int RunSpinEditTests(int argc, char** argv);
