#pragma once
// Screens of the lower areas cannot name the shell's screens; the shell hands
// them the way back to the main menu and the utilities list here.
void linkScreens();
