#pragma once
// The program's sound: started before the keyboard handler and video
// (so its messages can wait for a key), stopped after the palette fade.
#include "sound/sound.h"

// "silence.wav" loops as the background voice; "ring.wav" and "theme.wav"
// are the cues below.
extern SoundSample silenceSound;
extern SoundSample ringSound;
extern SoundSample themeSound;

// The sound step of start-up: checks the sound files and BLASTER, starts
// the card and the background loop, loads the cues; prints why not.
void startSound();
// Gives the card back when start-up started it.
void stopSound();

// A short chime ("ring.wav") over whatever plays: a save that worked.
void playSaveCue();
// "theme.wav" once in place of the background, then the background again:
// a level has just been opened.
void playLevelCue();

// Plays the cues of what the screen reported in this pass (passEvents) and
// clears the reports.
void playCuesOfPass();

void resetSoundCues();
