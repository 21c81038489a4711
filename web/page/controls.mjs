// The calculator window's controls as the page shows them: captions, engine indexes, help pages.
export const fields = [
  { id: 'fleAlpha', index: 0, label: 'Alpha (0<alpha<=1)', step: 'alpha' },
  { id: 'fleTolerance', index: 1, label: 'Tolerance (deviation from mean/prop) (>0)', step: 'tolerance' },
  { id: 'fleMean', index: 2, label: 'Mean (not used in calculations)', step: 'mean' },
  { id: 'fleStdDev', index: 3, label: 'Standard deviation (>0)', step: 'standard deviation' },
  { id: 'fleBeta', index: 4, label: 'Beta (0<Beta<=1)', step: 'beta' },
  { id: 'fleProportion', index: 5, label: 'Proportion (0<proportion<1)', step: 'proportion' },
];

export const spins = [
  { id: 'spePopulationSize', index: 0, label: 'Population size (>0)' },
  { id: 'speResponse', index: 1, label: 'Response % (0<Response %<=100)' },
];

export const checks = [
  { id: 'chbCorrSmallSampleSizes', index: 0, group: 'Small sample size',
    note: 'If the sample size is small, the Kupper-Hafner correction applies',
    label: 'Use correction for small sample sizes', help: 'Help on small sample size' },
  { id: 'chbCorrSmallPopulations', index: 1, group: 'Small population',
    note: 'For small populations, you generally need a smaller sample size',
    label: 'Use correction for small populations', help: 'Help on small population' },
  { id: 'chbCorrNonResponse', index: 2, group: 'Non-response',
    note: 'If response rate is not perfect, you need a bigger sample.',
    label: 'Use correction for non-response', help: 'Help on non-response' },
  { id: 'chbCorrExtremeProportions', index: 3, group: 'Extreme proportions',
    note: 'If the proportion is <.2 or >.8, this correction applies.',
    label: 'Use correction for extreme proportions', help: 'Help on extreme proportions' },
  { id: 'chbOneTailedTest', index: 4, group: 'One-tailed test',
    note: 'If you know the direction of the effect beforehand, use this correction.',
    label: 'Use one-tailed test', help: 'Help on one-tailed test' },
];

export const helpPages = ['quickhelp-8.htm', 'quickhelp-9.htm', 'quickhelp-10.htm', 'quickhelp-explore.htm'];

// Explore's spin boxes as the window labels them, with their engine indexes (ExploreBox).
export const exploreBoxes = [
  { id: 'speRespondents', index: 0, label: 'Respondents (N):', name: 'Respondents', mode: 'numeric' },
  { id: 'dsbRatio', index: 1, label: 'Allocation ratio (n2/n1):', name: 'Allocation ratio, group 2 to group 1', mode: 'decimal' },
  { id: 'dsbDesignEffect', index: 2, label: 'Design effect:', name: 'Design effect', mode: 'decimal' },
  { id: 'speClusterSize', index: 3, label: 'Cluster size:', name: 'Cluster size, people per cluster', mode: 'numeric' },
  { id: 'dsbIcc', index: 4, label: 'ICC (rho):', name: 'Intra-cluster correlation', mode: 'decimal' },
  { id: 'dsbClusterCv', index: 5, label: 'Size CV:', name: 'Coefficient of variation of the cluster sizes', mode: 'decimal' },
  { id: 'speClustersInPopulation', index: 6, label: 'Clusters in the population (0: no bound):', name: 'Clusters in the population, 0 for no bound', mode: 'numeric' },
];
