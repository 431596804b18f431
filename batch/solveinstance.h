// Solving one instance of the batch and reporting it.
#pragma once

#include "batch/run.h"
#include "instance/project.h"
#include "search/searchstate.h"

// Solves the instance just read; starttime has just been taken.
void solveinstance(run &r, project &p, searchstate &s);
