#pragma once

class QComboBox;

// Empties `box`, adds the genre names of GenreList in order and selects "[none]".
void Fill_Genre_List(QComboBox* box);
