#pragma once
// The commands that live in files of their own; each takes the arguments
// after its name and returns the exit status.

int renderCommand(int argc, char** argv);
int infoCommand(int argc, char** argv);
int objectsCommand(int argc, char** argv);
int romCheckCommand(int argc, char** argv);
int levelStateCommand(int argc, char** argv);
