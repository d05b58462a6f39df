// The object the test programs' precompiled header is made for; the functions
// its headers call are compiled in cmake/tarvo_pch.cpp.
